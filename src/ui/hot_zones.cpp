/*
 * Ties places on the screen to key codes, so that a click can be answered like a key press. A
 * record holds the pixel x and y of its first cell, the number of further cells to the right, and
 * the key. Positions count from 0, so x = 224 is column 29 for GotoXY. A label that moves on its
 * screen needs its record moved too.
 */
#include "ui/hot_zones.h"

namespace ui {

// Records in table order; {} is an empty record, which never matches.
const HotZoneTable kMainMenuZones = {{
    {224, 64, 18, '1'},
    {224, 72, 21, '2'},
    {224, 80, 24, '3'},
    {224, 88, 19, '4'},
    {224, 104, 6, '6'},
    {48, 184, 11, kDosShellKey},
    {272, 184, 15, kDefaultsKey},
    {},
    {536, 184, 7, kHelpKey},
    {224, 96, 22, '5'},
}};

const HotZoneTable kQuitZones = {{
    {368, 96, 0, 'Y'},
    {384, 96, 0, 'N'},
}};

const HotZoneTable kCreateZipZones = {{
    {264, 24, 14, '1'},
    {264, 32, 16, '2'},
    {264, 40, 12, '3'},
    {264, 48, 6, '4'},
    {48, 184, 11, kDosShellKey},
    {176, 184, 14, kRepairKey},
    {328, 184, 10, kDefaultsKey},
    {448, 184, 6, kViewKey},
    {536, 184, 7, kHelpKey},
    {72, 128, 22, kBrowseZipupSource},
    {72, 136, 22, kBrowseZipupTarget},
    {72, 144, 22, kBrowseUnzipSource},
    {72, 152, 22, kBrowseUnzipTarget},
    {88, 192, 17, kTestKey},
    {432, 192, 15, kPasswordKey},
}};

// The browse, test and password records match those of kCreateZipZones; the choices and part of
// the bottom row have their own places.
const HotZoneTable kUnzipZones = {{
    {248, 24, 17, '1'},
    {248, 32, 12, '2'},
    {248, 40, 6, '3'},
    {48, 184, 11, kDosShellKey},
    {192, 184, 9, kRepairKey},
    {312, 184, 10, kDefaultsKey},
    {440, 184, 6, kViewKey},
    {536, 184, 7, kHelpKey},
    {72, 128, 22, kBrowseZipupSource},
    {72, 136, 22, kBrowseZipupTarget},
    {72, 144, 22, kBrowseUnzipSource},
    {72, 152, 22, kBrowseUnzipTarget},
    {88, 192, 17, kTestKey},
    {432, 192, 15, kPasswordKey},
}};

const HotZoneTable kMakeExeZones = {{
    {248, 24, 17, '1'},
    {248, 32, 20, '2'},
    {248, 40, 6, '3'},
    {48, 184, 11, kDosShellKey},
    {224, 184, 10, kDefaultsKey},
    {392, 184, 6, kViewKey},
    {536, 184, 7, kHelpKey},
    {72, 128, 22, kBrowseZipupSource},
    {72, 136, 22, kBrowseZipupTarget},
    {72, 144, 22, kBrowseUnzipSource},
    {72, 152, 22, kBrowseUnzipTarget},
    {88, 192, 17, kTestKey},
}};

// x = 178 and x = 330 are not multiples of 8: the zones answer from the next cell on but
// flash from the cell that holds that pixel.
const HotZoneTable kCommentsZones = {{
    {248, 24, 17, '1'},
    {248, 40, 16, '3'},
    {248, 48, 6, '4'},
    {48, 184, 11, kDosShellKey},
    {178, 184, 14, kRepairKey},
    {448, 184, 6, kViewKey},
    {536, 184, 7, kHelpKey},
    {88, 192, 17, kTestKey},
    {248, 32, 20, '2'},
    {330, 184, 10, kDefaultsKey},
    {},
    {72, 128, 22, kBrowseZipupSource},
    {72, 136, 22, kBrowseZipupTarget},
    {72, 144, 22, kBrowseUnzipSource},
    {72, 152, 22, kBrowseUnzipTarget},
}};

const HotZoneTable kStampOrStripZones = {{
    {184, 56, 8, '1'},
    {288, 56, 8, '2'},
    {416, 56, 7, 'Q'},
}};

// Both this table and kStampOrStripZones use x = 416, y = 56, here for N and there for Q, so the
// table passed must belong to the screen shown.
const HotZoneTable kRunConfirmZones = {{
    {400, 56, 0, 'Y'},
    {416, 56, 0, 'N'},
}};

// Must match the text of DrawStatus in the file picker. <ENTER>=Select starts in column 22 of row
// 15, hence 168 and 112, and its 14 characters give 13. The arrow records span columns 65 and 66,
// at rows 4 and 13 of the scroll bar.
const HotZoneTable kPickerNavigationZones = {{
    {168, 112, 13, kEnter},
    {296, 112, 11, kSpace},
    {416, 112, 9, kEsc},
    {512, 24, 1, kScanLeft},
    {512, 96, 1, kScanRight},
    {416, 104, 9, '*'},
}};

const HotZoneTable kPickerViewZones = {{
    {168, 112, 11, kSpace},
    {},
    {416, 112, 9, kEsc},
}};

const HotZoneTable kHelpZones = {{
    {152, 152, 3, kScanPgUp},
    {192, 152, 3, kScanPgDn},
    {272, 152, 11, '?'},
    {416, 152, 9, kEsc},
}};

// ESC takes the place at x = 536 that holds help in the menu tables, and help moves to 440.
const HotZoneTable kDefaultsEditorZones = {{
    {48, 184, 12, kDosShellKey},
    {440, 184, 8, kHelpKey},
    {536, 184, 7, kEsc},
    {416, 40, 0, 'Y'},
    {432, 40, 0, 'N'},
    {24, 184, 0, kInertZone},
    {616, 184, 0, kInertZone},
}};

const HotZoneTable kOrderFormZones = {{
    {48, 184, 7, kRepairKey},
    {496, 184, 12, kEsc},
}};

}  // namespace ui
