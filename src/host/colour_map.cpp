/*
 * Splits a PC attribute into foreground (low four bits), background (next three) and blink (top
 * bit), and turns it into a terminal style or a pointer attribute. StyleFor numbers its colours
 * through PairIndex, whose results stay below PairCount for the same depth.
 */
#include "host/colour_map.h"

namespace host {

int AnsiColour(int bios) {
  // The bright bit passes through: 12 becomes 8 + kAnsi[4] = 9.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (bios & 8) + kAnsi[bios & 7];
}

int PairIndex(ColourDepth depth, int fg, int bg) {
  if (depth == ColourDepth::Sixteen) return (fg & 15) + (bg & 7) * 16;
  if (depth == ColourDepth::Eight) return (fg & 7) + (bg & 7) * 8;
  return 0;
}

int PairCount(ColourDepth depth) {
  return depth == ColourDepth::Sixteen ? 128 : depth == ColourDepth::Eight ? 64 : 1;
}

CellStyle StyleFor(uint8_t attr, bool mono, ColourDepth depth) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  if (mono || depth == ColourDepth::None) {
    if (depth != ColourDepth::None) s.pair = PairIndex(depth, 7, 0);
    if ((fg & 7) == 0 && bg == 7) {
      s.reverse = true;
    } else if (fg == 0 && bg == 0) {
      s.blank = true;
    } else if ((fg & 7) == 1 && bg == 0) {
      s.underline = true;
    }
    s.bold = (fg & 8) != 0;
    return s;
  }
  if (depth == ColourDepth::Eight) {
    // Bright blue on blue (19h) differs by bold here, so only a plain match is blank.
    s.bold = (fg & 8) != 0;
    s.blank = !s.bold && fg == bg;
  } else {
    s.blank = fg == bg;
  }
  s.pair = PairIndex(depth, fg, bg);
  return s;
}

uint8_t PointerAttr(uint8_t attr) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  int newFg = bg | (fg & 8);
  int newBg = fg & 7;
  // 17h swaps to 71h; 11h would stay 11h and becomes 70h, and 77h becomes 07h.
  if ((newFg & 7) == newBg) {
    // Swapping equal colours changes nothing: show a grey block (a black one on grey).
    newBg = newBg == 7 ? 0 : 7;
    newFg = newBg == 7 ? 0 : 7;
  }
  return static_cast<uint8_t>((attr & 0x80) | (newBg << 4) | newFg);
}

}  // namespace host
