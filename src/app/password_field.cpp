/*
 * Asks for a password in a red box, echoing asterisks, and stores it both as the current password
 * and as the Password default.
 */
#include "app/password_field.h"

#include <string>

#include "ui/line_input.h"
#include "ui/toolkit.h"

namespace app {

namespace {
constexpr const char* kTitle = " Please -ENTER- PASSWORD  MAX(12 CHAR)";
// The gap must stay kPasswordLimit wide: input starts at column 36, just after the bracket at 35.
constexpr const char* kBrackets = ">            <";
}  // namespace

void EnterPassword(App& app) {
  ui::Ui& ui = app.ui;
  pc::Console& con = ui.con();
  std::string& password = app.vars.CurrentPassword;
  const std::string kept = password;

  ui::ClearArea(ui, 19, 1, 65, 7, ui::Black);
  ui::ClearArea(ui, 21, 3, 63, 6, ui::Red);
  con.Window(1, 1, 80, 25);
  con.TextColor(ui::White);
  ui::DrawFrame(ui, 21, 63, 3, 6);
  ui::WriteAt(ui, 23, 4, kTitle);
  ui::WriteAt(ui, 35, 5, kBrackets);
  con.TextColor(ui::White);
  con.TextBackground(ui::Red);
  ui::WriteAt(ui, 36, 5, std::string(kPasswordLimit, ' '));
  con.GotoXY(36, 5);

  ui::SetCursor(ui, true);
  password = ui::LineInput(ui, kPasswordLimit, ui::Echo::Asterisks);
  ui::SetCursor(ui, false);
  ui::ClearArea(ui, 19, 1, 65, 7, ui::Black);
  con.Window(1, 1, 80, 25);

  // An empty entry keeps the earlier password, which is then stored as the default too.
  if (password.empty()) password = kept;
  app.defaults[Password] = password;
}

}  // namespace app
