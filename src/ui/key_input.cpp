/*
 * Turns key presses and mouse clicks into one kind of value, the KeyCode, so a screen need not
 * know which device answered. ReadChoice loops on ReadKeyCode, which uses MouseInUse to pick
 * between the plain keyboard and ReadKeyOrClick. Clicks are matched against the caller's zone
 * table and confirmed by flashing the zone's cells. TranslateFunctionKey works on a scan code the
 * caller has already read.
 */
#include "ui/key_input.h"

#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace ui {

namespace {
constexpr int kFlashMs = 175;

// The first match in table order wins. Empty entries must be skipped, because an all-zero zone
// would otherwise contain pixel 0,0.
const HotZone* ZoneAt(const HotZoneTable& table, int px, int py) {
  for (const HotZone& z : table)
    if (!z.Empty() && z.Contains(px, py)) return &z;
  return nullptr;
}
}  // namespace

KeyCode ReadKeyOrClick(Ui& ui, HotZoneTable table) {
  pc::Console& con = ui.con();
  SetCursor(ui, false);
  MouseShow(ui);
  KeyCode result = 0;
  for (;;) {
    // The keyboard is tested first, so a waiting key wins over a held button.
    if (con.KeyPressed()) {
      result = con.ReadKey();
      break;
    }
    pc::MouseDriver& m = ui.pc.mouse;
    if (m.ButtonDown(0) || m.ButtonDown(1)) {
      // A button held outside every zone keeps the reader waiting, and moving onto a
      // zone while it is held takes that zone.
      if (const HotZone* z = ZoneAt(table, m.X(), m.Y())) {
        result = static_cast<KeyCode>(z->key & 0xFF);
        MouseHide(ui);
        // Each round swaps the colours and swaps them back, so the cells end as they began, after
        // 4 x 175 = 700 ms.
        for (int i = 0; i < 2; ++i) {
          FlashCells(ui, z->x, z->y, z->cellsAfterFirst);
          con.Delay(kFlashMs);
          FlashCells(ui, z->x, z->y, z->cellsAfterFirst);
          con.Delay(kFlashMs);
        }
        MouseShow(ui);
        break;
      }
    }
    ui.pc.WaitForInput();
  }
  MouseHide(ui);
  return result;
}

void FlashCells(Ui& ui, int x, int y, int cellsAfterFirst) {
  pc::VideoMemory& v = ui.pc.video;
  const int row = y / 8;
  // The end column is inclusive: x = 80 with cellsAfterFirst = 4 covers columns 10 to 14.
  for (int col = x / 8; col <= x / 8 + cellsAfterFirst; ++col) {
    v.SetCursorPos(col, row);
    uint16_t ca = v.ReadCharAttr();
    uint8_t a = static_cast<uint8_t>(ca >> 8);
    // Bits 0-2 and 4-6 change places while 0x88 keeps bits 3 and 7 where they are: 0x1E becomes
    // 0x69, and a second swap gives 0x1E again.
    uint8_t swapped = static_cast<uint8_t>(((a & 0x07) << 4) | (a & 0x88) | ((a & 0x70) >> 4));
    v.WriteCharAttr(static_cast<uint8_t>(ca & 0xFF), swapped, 1);
  }
}

KeyCode ReadKeyCode(Ui& ui, const HotZoneTable& table) {
  return ui.MouseInUse ? ReadKeyOrClick(ui, table) : ui.con().ReadKey();
}

KeyCode ReadChoice(Ui& ui, const HotZoneTable& table, const KeySet& accepted) {
  for (;;) {
    // Without this wait, a button still held from the previous choice would be taken as a new
    // click.
    WaitMouseRelease(ui);
    KeyCode k = ReadKeyCode(ui, table);
    if (accepted.Has(k)) return k;
  }
}

KeyCode TranslateFunctionKey(uint8_t scan, const KeySet& translated) {
  if (!translated.Has(scan)) return scan;
  switch (scan) {
    case kScanF3: return kDosShellKey;
    case kScanF4: return kRepairKey;
    case kScanF5: return kDefaultsKey;
    case kScanF6: return kViewKey;
    case kScanF10: return kHelpKey;
    case kScanF8: return kTestKey;
    case kScanF9: return kPasswordKey;
    default: return scan;
  }
}

}  // namespace ui
