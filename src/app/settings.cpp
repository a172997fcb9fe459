#include "app/settings.h"

#include <algorithm>
#include <string>

#include "pc/dos.h"
#include "ui/toolkit.h"

namespace app {

namespace {

std::string Truncated(std::string s, size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

}  // namespace

bool OpenTextFile(App& app, std::string_view name, TextFileMode mode) {
  return app.text.Open(app.ui.pc.dos, Truncated(std::string(name), kSlotMax), mode);
}

bool OpenTrustedTextFile(App& app, std::string_view name, pc::HostOpenMode trust) {
  return app.text.OpenTrusted(app.ui.pc.dos, Truncated(std::string(name), kSlotMax), trust);
}

void StripSpaces(App& app) {
  for (int n = 1; n <= kSlotCount; ++n) std::erase(app.defaults[n], ' ');
}

void LoadSettings(App& app) {
  Defaults& d = app.defaults;
  WorkingVariables& v = app.vars;
  app.ui.MainMenuDrawn = false;
  v = WorkingVariables{};
  for (int n = 1; n <= kSlotCount; ++n) d[n].clear();

  // A settings file an archive or another user could have left is not read; velmore's
  // own folder is the next place to look.
  const std::string& own = app.machine.ownFolder;
  if (OpenTrustedTextFile(app, kSettingsFileName, pc::HostOpenMode::ReadSettings) ||
      (!own.empty() &&
       OpenTrustedTextFile(app, own + kSettingsFileName, pc::HostOpenMode::ReadSettings))) {
    for (int n = 1; n <= kSlotCount && !app.text.Eof(); ++n) d[n] = app.text.ReadLine(kSlotMax);
    StripSpaces(app);
    v.CommentFile = d[StampFilespec];
    v.CurrentPassword = d[Password];
    app.text.Close();
  } else {
    std::string dir = app.ui.pc.dos.CurrentDir();
    for (int n = PkzipPath; n <= UnzipTargetPath; ++n) d[n] = Truncated(dir, kSlotMax);
    d[ZipupParameter] = "-uz";
    d[UnzipParameter] = "-e";
    d[ViewParameter] = "-vd";
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    d[DosShellFile] = Truncated(dir.substr(0, 2) + "\\COMMAND.COM", kSlotMax);
    v.CommentFile = Truncated(dir + "\\samcom.txt", kSlotMax);
    d[StampFilespec] = v.CommentFile;
    d[Password] = Truncated(app.machine.builtInPassword, kSlotMax);
    if (!own.empty()) d[PkzipPath] = Truncated(own, kSlotMax);
  }

  for (int n = PkzipPath; n <= UnzipTargetPath; ++n)
    if (d[n].empty() || d[n].back() != '\\') d[n] = Truncated(d[n] + "\\", kSlotMax);
  if (d[Password].empty()) {
    d[Password] = Truncated(app.machine.builtInPassword, kSlotMax);
    v.CurrentPassword = d[Password];
  }
  for (int n = PkzipPath; n <= StampFilespec; ++n)
    if (d[n].size() > kPathLimit) d[n] = kPathLimitText;
  if (d[Password].size() > kPasswordLimit) d[Password] = kPasswordLimitText;
}

void SaveSettings(App& app) {
  const Defaults& d = app.defaults;
  std::string name = Truncated(d[PkzipPath] + kSettingsFileName, kSlotMax);
  std::string content;
  for (int n = 1; n <= kSlotCount; ++n) content += d[n] + "\r\n";
  // The file holds the password: it is written privately, and through a temporary file
  // and a rename, so a failing disk leaves the old file whole rather than a cut one.
  pc::DosError e = app.ui.pc.dos.WriteFileAtomically(name, content, /*privateToOwner=*/true);
  if (e != pc::DosError::None) ui::FileDiskErrorBox(app.ui);
}

}  // namespace app
