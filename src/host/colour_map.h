#pragma once
// How a PC text attribute looks on a terminal: BIOS colours in ANSI order, bright
// foregrounds through bold where a terminal has only eight colours, and the monochrome
// adapter's intensity, underline and reverse where there is no colour at all.
#include <cstdint>

namespace host {

enum class ColourDepth : uint8_t {
  None,     // no colour: monochrome attributes
  Eight,    // 8 colours; a bright foreground is drawn bold
  Sixteen,  // 16 colours
};

struct CellStyle {
  int pair = 0;  // colour combination (see PairIndex); unused without colour
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool blank = false;  // the glyph cannot be seen: draw a space
  bool operator==(const CellStyle&) const = default;
};

// ANSI colour number of a BIOS colour 0-15 (blue and red, cyan and brown swap places),
// and, the swap being its own inverse, the BIOS colour of an ANSI colour 0-15.
int AnsiColour(int biosColour);

// The number a depth gives a BIOS foreground 0-15 and background 0-7 among its colour
// combinations: fg + bg * 16 (Sixteen) or (fg & 7) + bg * 8 (Eight).
int PairIndex(ColourDepth depth, int fg, int bg);
int PairCount(ColourDepth depth);

// mono: the monochrome adapter's meaning of the attribute (video mode 7, or no colour).
// With colours available, monochrome is drawn light grey on black.
CellStyle StyleFor(uint8_t attr, bool mono, ColourDepth depth);

// The attribute of the cell under the mouse pointer: foreground and background swap,
// and a pointer over a cell whose colours would then be equal still shows.
uint8_t PointerAttr(uint8_t attr);

}  // namespace host
