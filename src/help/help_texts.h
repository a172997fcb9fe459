#pragma once
// The help file's name, its section markers with the archiver each one's ZIP INFO runs,
// and the texts of the help box.
#include <array>
#include <string_view>

#include "pc/rect.h"

namespace help {

inline constexpr std::string_view kHelpFileName = "velmore.hlp";
inline constexpr std::string_view kSectionEnd = "****";

struct SectionProgram {
  std::string_view marker;
  std::string_view program;
};

inline constexpr std::array<SectionProgram, 6> kSectionPrograms = {{
    {"**main menu**", "pkzip.exe"},
    {"**zipup**", "pkzip.exe"},
    {"**unzip**", "pkunzip.exe"},
    {"**make exe**", "zip2exe.exe"},
    {"**zip comments**", "pkzip.exe"},
    {"**chg defs**", "pkzip.exe"},
}};

// The archiver whose own help ZIP INFO shows for a section; empty for an unknown marker.
constexpr std::string_view ProgramForSection(std::string_view marker) {
  for (const SectionProgram& s : kSectionPrograms)
    if (s.marker == marker) return s.program;
  return {};
}

inline constexpr std::string_view kHelpTitle = "HELP";
inline constexpr std::string_view kHelpKeyLine = "  <PGUP/PGDN>    <? = ZIP INFO>    <ESC = EXIT>  ";
inline constexpr std::string_view kZipInfoTail = "/h";

// Screen geometry of the box and of its text area.
inline constexpr pc::Rect kHelpBox{16, 3, 66, 21};
inline constexpr int kTitleCol = 39;
inline constexpr int kKeyLineCol = 17, kKeyLineRow = 20;
inline constexpr pc::Rect kHelpText{19, 5, 64, 19};
inline constexpr int kTextWidth = kHelpText.right - kHelpText.left + 1;

inline constexpr int kLinesPerPage = 14;
inline constexpr int kPageCount = 4;

}  // namespace help
