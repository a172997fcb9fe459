#pragma once
// One section of the help file, read into the viewer's fixed line table.
#include <array>
#include <string>
#include <string_view>

#include "app/app_state.h"

namespace help {

inline constexpr int kLineTableSize = 120;
inline constexpr size_t kHelpLineMax = 80;

struct HelpSection {
  std::array<std::string, kLineTableSize> lines;  // lines[0] is line 1
  // Lines read after the marker line, counting the one that ended the body.
  int HelpLineCount = 0;

  // Line n from 1; lines outside the table are empty.
  const std::string& Line(int n) const;
};

// Reads the section that opens with the exact marker line from PkzipPath's help file.
// False when the file could not be opened; the section is then empty.
bool ReadHelpSection(app::App& app, std::string_view marker, HelpSection& section);

}  // namespace help
