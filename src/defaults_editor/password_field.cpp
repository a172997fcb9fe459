#include "defaults_editor/password_field.h"

#include <string>

#include "ui/line_input.h"
#include "ui/toolkit.h"

namespace defaults_editor {

namespace {
constexpr const char* kTitle = " Please -ENTER- PASSWORD  MAX(12 CHAR)";
constexpr const char* kBrackets = ">            <";
constexpr ui::Rect kFieldCover{19, 1, 65, 7};
constexpr ui::Rect kFieldFrame{21, 3, 63, 6};
}  // namespace

void EnterPassword(app::App& app) {
  ui::Ui& ui = app.ui;
  pc::Console& con = ui.con();
  std::string& password = app.vars.CurrentPassword;
  const std::string kept = password;

  ui::ClearArea(ui, kFieldCover, ui::Black);
  ui::DrawBox(ui, kFieldFrame, ui::Red, ui::White);
  ui::WriteAt(ui, 23, 4, kTitle);
  ui::WriteAt(ui, 35, 5, kBrackets);
  con.TextColor(ui::White);
  con.TextBackground(ui::Red);
  ui::WriteAt(ui, 36, 5, std::string(app::kPasswordLimit, ' '));
  con.GotoXY(36, 5);

  ui::SetCursor(ui, true);
  password = ui::LineInput(ui, app::kPasswordLimit, ui::Echo::Asterisks);
  ui::SetCursor(ui, false);
  ui::ClearArea(ui, kFieldCover, ui::Black);
  con.Window(ui::kWholeScreen);

  // The command tail is split at blanks: a password with one would be cut in two there,
  // so it is refused as an empty entry is, and the old one stays.
  if (password.empty() || password.find(' ') != std::string::npos) password = kept;
  app.defaults[app::Password] = password;
}

}  // namespace defaults_editor
