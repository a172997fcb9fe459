#pragma once
// Reading a KeyCode from the keyboard or from a click on a hot zone.
#include "ui/hot_zones.h"
#include "ui/key_codes.h"
#include "ui/ui_state.h"

namespace ui {

// Waits for a key or a button; a click on a zone flashes it and stands for its key.
KeyCode ReadKeyOrClick(Ui& ui, HotZoneTable table);
// Swaps foreground and background of cellsAfterFirst + 1 cells through the video BIOS.
void FlashCells(Ui& ui, int x, int y, int cellsAfterFirst);
// Reads until the KeyCode is in the accepted set.
KeyCode ReadChoice(Ui& ui, const HotZoneTable& table, const KeySet& accepted);
// Turns the scan codes of the function keys a screen translates into pseudo-keys.
KeyCode TranslateFunctionKey(uint8_t scan, const KeySet& translated);

// The next KeyCode: from ReadKeyOrClick when the mouse is used, else from the keyboard.
KeyCode ReadKeyCode(Ui& ui, const HotZoneTable& table);

}  // namespace ui
