/*
 * Forwards pointer requests from the screens to the mouse driver object. The queries poll the host
 * first, while MouseSetPos and WaitKeyOrButton look at MouseInUse themselves.
 */
#include "ui/mouse.h"

namespace ui {

bool MouseReset(Ui& ui) { return ui.pc.mouse.Reset(); }
void MouseShow(Ui& ui) { ui.pc.mouse.Show(); }
void MouseHide(Ui& ui) { ui.pc.mouse.Hide(); }

// The driver's state follows the hardware between calls, so each query first takes in
// what the host reported.
bool MouseButtonDown(Ui& ui, int button) {
  ui.pc.PollInput();
  // Button 0 is passed on as 0 and any other number as 1.
  return ui.pc.mouse.ButtonDown(button == 0 ? 0 : 1);
}

void MouseGetPos(Ui& ui, int& x, int& y) {
  ui.pc.PollInput();
  x = ui.pc.mouse.X();
  y = ui.pc.mouse.Y();
}

void MouseSetPos(Ui& ui, int x, int y) {
  // Does nothing when the mouse is not used, so callers may place the pointer without testing
  // first.
  if (ui.MouseInUse) ui.pc.mouse.SetPos(x, y);
}

void MouseSetPos(Ui& ui, PointerPos pos) { MouseSetPos(ui, pos.x, pos.y); }

int MouseReleaseCount(Ui& ui, int button) {
  ui.pc.PollInput();
  return ui.pc.mouse.ReleaseCount(button);
}

void MouseMotion(Ui& ui, int& dx, int& dy) {
  ui.pc.PollInput();
  ui.pc.mouse.Motion(dx, dy);
}

// The key is only detected, not read, so it is still queued when this returns.
void WaitKeyOrButton(Ui& ui) {
  for (;;) {
    if (ui.con().KeyPressed()) return;
    if (ui.MouseInUse && (ui.pc.mouse.ButtonDown(0) || ui.pc.mouse.ButtonDown(1))) return;
    ui.pc.WaitForInput();
  }
}

}  // namespace ui
