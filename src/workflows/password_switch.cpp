/*
 * Flips the password switch and shows a masked password box before a run. The box either asks for
 * a yes or no or stays up for a fixed time, and the screen is blanked afterwards in both cases.
 */
#include "workflows/password_switch.h"

#include <string>

#include "ui/hot_zones.h"
#include "ui/key_input.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"
#include "workflows/archiver_runs.h"
#include "workflows/frame_texts.h"

namespace workflows {

using namespace ui;

namespace {
const KeySet kAnswerKeys = {kEsc, 'N', 'Y', 'n', 'y'};
constexpr int kNoticeMs = 2000;
}  // namespace

void TogglePassword(app::App& app) {
  app::WorkingVariables& v = app.vars;
  // An empty password forces the switch off, whatever it was; otherwise it flips.
  v.PasswordOn = !v.CurrentPassword.empty() && !v.PasswordOn;
}

bool ConfirmPassword(app::App& app, bool asking) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.ClrScr();
  DrawBox(ui, {20, 7, 60, 10}, Red, White);
  if (asking) {
    WriteAt(ui, 24, 8, kPasswordQuestion);
    BlinkPrompt(ui, White, "?");
  } else {
    WriteAt(ui, 24, 8, kPasswordNotice);
  }
  WriteAt(ui, 23, 9, kPasswordField);
  // One asterisk per character; the password itself never reaches the screen.
  WriteAt(ui, 40, 9, std::string(app.vars.CurrentPassword.size(), '*'));
  bool yes = true;
  if (asking) {
    if (ui.MouseInUse) MouseSetPos(ui, CellPointer(42, 12));
    KeyCode k = ReadChoice(ui, kRunConfirmZones, kAnswerKeys);
    // Esc, N and n all count as no, because only the two Y codes are tested.
    yes = k == 'Y' || k == 'y';
  } else {
    con.Delay(kNoticeMs);
  }
  BlankScreen(app);
  return yes;
}

}  // namespace workflows
