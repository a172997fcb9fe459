#include "workflows/response_file.h"

#include <string>

namespace workflows {

bool WriteResponseFile(app::App& app, const picker::Selection& marks) {
  app::TextFile& file = app.text;
  const std::string path = app.defaults[app::PkzipPath] + std::string(kResponseFileName);
  if (!file.Open(app.ui.pc.dos, path, app::TextFileMode::Save)) return false;
  bool ok = true;
  for (int i = 1; i <= picker::kMarkableSlots && !marks.SelectedNames[i].empty(); ++i) {
    ok = file.Write(marks.SelectedNames[i]) && ok;
    ok = file.Write("\r\n") && ok;
  }
  // Closed in every case, so the shared file is free for the next user.
  return file.Close() && ok;
}

}  // namespace workflows
