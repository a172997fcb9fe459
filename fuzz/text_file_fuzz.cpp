// A text file a user edited by hand: read through the one shared text-file reader, line by
// line, and loaded as velmore.cfg. Lines must come out as the old text-file rules cut them
// (a line ends at CR, an LF right after it goes with it, 1Ah ends the file), never longer
// than asked, and the defaults must keep their limits whatever the file holds.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "support/virtual_pc.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> LinesByTheRules(std::string_view text, size_t max) {
  text = text.substr(0, text.find('\x1A'));
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\r', i);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(i, std::min(end - i, max)));
    i = end + 1;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vpc::VirtualPc machine;
  if (size == 0) return 0;
  const size_t max = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  machine.WriteFile("velmore.cfg", text);

  app::App& app = *machine.app;
  Check(app.text.Open(machine.app->ui.pc.dos, "VELMORE.CFG", app::TextFileMode::Load));
  std::vector<std::string> lines;
  while (!app.text.Eof()) {
    lines.push_back(app.text.ReadLine(max));
    Check(lines.size() <= text.size());
  }
  Check(app.text.Close());
  Check(lines == LinesByTheRules(text, max));

  app::LoadSettings(app);
  Check(!app.text.IsOpen());
  const app::Defaults& d = app.defaults;
  for (int n = 1; n <= app::kSlotCount; ++n) {
    Check(d[n].size() <= app::kSlotMax);
    Check(d[n].find(' ') == std::string::npos);
  }
  for (int n = app::PkzipPath; n <= app::StampFilespec; ++n)
    Check(d[n].size() <= app::kPathLimit || d[n] == app::kPathLimitText);
  for (int n = app::PkzipPath; n <= app::UnzipTargetPath; ++n)
    Check(d[n] == app::kPathLimitText || (!d[n].empty() && d[n].back() == '\\'));
  Check(!d[app::Password].empty());
  Check(d[app::Password].size() <= app::kPasswordLimit ||
        d[app::Password] == app::kPasswordLimitText);
  return 0;
}
