#pragma once
// Mouse hot zones: one-row strips of the screen in mouse pixels, each standing for a key.
#include <array>
#include <cstdint>

#include "ui/key_codes.h"

namespace ui {

struct HotZone {
  uint16_t x = 0;  // pixel column of the first cell
  uint16_t y = 0;  // pixel row
  uint16_t cellsAfterFirst = 0;
  uint16_t key = 0;  // the KeyCode, in the low byte

  bool Empty() const { return x == 0 && y == 0 && cellsAfterFirst == 0 && key == 0; }
  bool Contains(int px, int py) const { return py == y && x <= px && px <= x + 8 * cellsAfterFirst; }
};

using HotZoneTable = std::array<HotZone, 15>;

extern const HotZoneTable kMainMenuZones;
extern const HotZoneTable kQuitZones;
extern const HotZoneTable kCreateZipZones;
extern const HotZoneTable kUnzipZones;
extern const HotZoneTable kMakeExeZones;
extern const HotZoneTable kCommentsZones;
extern const HotZoneTable kStampOrStripZones;
extern const HotZoneTable kRunConfirmZones;
extern const HotZoneTable kPickerNavigationZones;
extern const HotZoneTable kPickerViewZones;
extern const HotZoneTable kHelpZones;
extern const HotZoneTable kDefaultsEditorZones;
extern const HotZoneTable kOrderFormZones;

}  // namespace ui
