/*
 * Runs the configured shell from the root of its drive, reports a failure, then puts the caller's
 * saved screen back.
 */
#include "app/dos_shell.h"

#include <string>

#include "app/run_child.h"
#include "ui/toolkit.h"

namespace app {

using namespace ui;

void RunDosShell(App& app, int slot) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  const std::string& shell = app.defaults[DosShellFile];
  con.Window(ui::kWholeScreen);
  con.TextBackground(Black);
  con.ClrScr();
  con.TextColor(LightCyan);
  SetCursor(ui, true);
  bool ok = ChangeDir(ui, shell.substr(0, 2) + "\\");
  bool started = false;
  if (ok) {
    con.TextColor(Cyan);
    con.TextBackground(Black);
    con.ClrScr();
    started = RunChild(app, shell, "");
  }
  if (!ok || !started) {
    ErrorLine(ui);
    PressAnyKey(ui, ui::PromptKind::Continue);
  }
  RestoreScreen(ui, slot);
  SetCursor(ui, false);
}

}  // namespace app
