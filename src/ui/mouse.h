#pragma once
// The thin layer over the mouse driver's functions 0, 1, 2, 3, 4, 6 and 0Bh.
#include "ui/ui_state.h"

namespace ui {

bool MouseReset(Ui& ui);
void MouseShow(Ui& ui);
void MouseHide(Ui& ui);
bool MouseButtonDown(Ui& ui, int button);
void MouseGetPos(Ui& ui, int& x, int& y);
void MouseSetPos(Ui& ui, int x, int y);
int MouseReleaseCount(Ui& ui, int button);
void MouseMotion(Ui& ui, int& dx, int& dy);

// Blocks until a key is waiting or, when the mouse is used, a button is down.
void WaitKeyOrButton(Ui& ui);

}  // namespace ui
