#include "help/help_section.h"

#include "app/settings.h"
#include "help/help_texts.h"
#include "pc/dos.h"

namespace help {

const std::string& HelpSection::Line(int n) const {
  static const std::string kNone;
  return n >= 1 && n <= kLineTableSize ? lines[n - 1] : kNone;
}

namespace {

// The user's own help file in PkzipPath wins; only when there is no file of that name there
// does the one installed with velmore take its place. Either is read only when no one but
// its owner (the user or root) could have written it.
bool OpenHelpFile(app::App& app) {
  const std::string own = app.defaults[app::PkzipPath] + std::string(kHelpFileName);
  if (app::OpenTrustedTextFile(app, own, pc::HostOpenMode::ReadTrusted)) return true;
  pc::Dos& dos = app.ui.pc.dos;
  std::string host;
  pc::HostEntry entry;
  if (dos.Resolve(own, host) == pc::DosError::None && dos.HostStat(host, entry) == pc::DosError::None)
    return false;
  return app.text.OpenShipped(dos, kHelpFileName);
}

}  // namespace

bool ReadHelpSection(app::App& app, std::string_view marker, HelpSection& section) {
  section = HelpSection{};
  if (!OpenHelpFile(app)) return false;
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
