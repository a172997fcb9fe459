#pragma once
// The thin layer over the mouse driver's functions 0, 1, 2, 3, 4, 6 and 0Bh.
#include "ui/ui_state.h"

namespace ui {

// A pointer position in pixels, 8 per cell each way.
struct PointerPos {
  int x = 0;
  int y = 0;
};

constexpr PointerPos CellPointer(int col, int row) { return {(col - 1) * 8, (row - 1) * 8}; }

// Where the press-any-key prompt and the disk-error box leave the pointer.
inline constexpr PointerPos kPointerHome = CellPointer(40, 11);

bool MouseReset(Ui& ui);
void MouseShow(Ui& ui);
void MouseHide(Ui& ui);
bool MouseButtonDown(Ui& ui, int button);
void MouseGetPos(Ui& ui, int& x, int& y);
void MouseSetPos(Ui& ui, int x, int y);
void MouseSetPos(Ui& ui, PointerPos pos);
int MouseReleaseCount(Ui& ui, int button);
void MouseMotion(Ui& ui, int& dx, int& dy);

// Blocks until a key is waiting or, when the mouse is used, a button is down.
void WaitKeyOrButton(Ui& ui);

}  // namespace ui
