#include "help/help_section.h"

#include "app/settings.h"
#include "help/help_texts.h"

namespace help {

const std::string& HelpSection::Line(int n) const {
  static const std::string kNone;
  return n >= 1 && n <= kLineTableSize ? lines[n - 1] : kNone;
}

bool ReadHelpSection(app::App& app, std::string_view marker, HelpSection& section) {
  section = HelpSection{};
  if (!app::OpenTextFile(app, app.defaults[app::PkzipPath] + std::string(kHelpFileName),
                         app::TextFileMode::Load))
    return false;
  app::TextFile& file = app.text;
  bool found = false;
  while (!found && !file.Eof()) found = file.ReadLine(kHelpLineMax) == marker;
  if (found) {
    std::string last;
    while (!file.Eof() && last != kSectionEnd) {
      last = file.ReadLine(kHelpLineMax);
      // A longer body is still counted to its end, but only the table's lines are kept.
      if (section.HelpLineCount < kLineTableSize) section.lines[section.HelpLineCount] = last;
      ++section.HelpLineCount;
    }
  }
  file.Close();
  // The line that ended the body is never shown: "****", or the file's last line.
  if (section.HelpLineCount >= 1 && section.HelpLineCount <= kLineTableSize)
    section.lines[section.HelpLineCount - 1].clear();
  return true;
}

}  // namespace help
