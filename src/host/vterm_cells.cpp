/*
 * Translates between PC cells and libvterm cells. Going in, the PC screen becomes escape sequences
 * and UTF-8 text; coming back, a cell's colours become an attribute byte and its first code point
 * a CP437 code. AnsiColour serves both directions, since the two palettes number blue and red,
 * cyan and brown the other way round.
 */
#include "host/vterm_cells.h"

#include <climits>

#include "host/colour_map.h"
#include "host/cp437.h"

namespace host {

namespace {

// U+00E9 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

struct Rgb {
  int r, g, b;
};
constexpr Rgb kPcPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},   {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

int NearestPcColour(int r, int g, int b) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    int dr = r - kPcPalette[i].r, dg = g - kPcPalette[i].g, db = b - kPcPalette[i].b;
    int d = dr * dr + dg * dg + db * db;
    // Strictly less, so a tie keeps the lower colour number.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// A terminal colour as a PC colour, or -1 for the default colour.
int PcColourOf(VTermColor c, const VTermState* state, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    // The swap of blue and red, cyan and brown is its own inverse.
    if (c.indexed.idx < 16) return AnsiColour(c.indexed.idx);
    // Replaces the local copy with the palette's RGB value, so that indexes from 16 up reach the
    // distance search.
    vterm_state_get_palette_color(state, c.indexed.idx, &c);
    if (!VTERM_COLOR_IS_RGB(&c)) return 7;
  }
  return NearestPcColour(c.rgb.red, c.rgb.green, c.rgb.blue);
}

}  // namespace

std::string PcScreenAsTerminalInput(const pc::VideoMemory& video) {
  std::string out = "\x1b[0m\x1b[H";
  // Matches no attribute, so the first cell always sends its colours.
  int lastAttr = -1;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    // Each row is addressed outright, so the layout does not rest on the terminal wrapping after a
    // full row.
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    for (int col = 0; col < pc::kScreenCols; ++col) {
      int a = video.Attr(col, row);
      if (a != lastAttr) {
        // The leading 0 ends a blink left on by the cell before. Attribute 0x1F sends
        // 0;38;5;15;48;5;4m, PC blue 1 being terminal colour 4.
        out += "\x1b[0;38;5;" + std::to_string(AnsiColour(a & 0x0F)) + ";48;5;" +
               std::to_string(AnsiColour((a >> 4) & 7)) + ((a & 0x80) ? ";5m" : "m");
        lastAttr = a;
      }
      AppendUtf8(out, Cp437ToUnicode(video.Char(col, row)));
    }
  }
  out += "\x1b[0m\x1b[" + std::to_string(video.cursorRow + 1) + ";" + std::to_string(video.cursorCol + 1) + "H";
  return out;
}

uint8_t PcAttrOf(const VTermScreenCell& cell, const VTermState* state, uint8_t defaultAttr) {
  int fg = PcColourOf(cell.fg, state, true);
  int bg = PcColourOf(cell.bg, state, false);
  if (fg < 0) fg = defaultAttr & 0x0F;
  if (bg < 0) bg = (defaultAttr >> 4) & 7;
  if (cell.attrs.bold && fg < 8) fg |= 8;
  if (cell.attrs.reverse) {
    int t = fg;
    fg = bg;
    bg = t;
  }
  // Bit 7 holds blink, which leaves the background three bits. A bold, reversed cell in default
  // colours with defaultAttr 0x07 goes from 15 on 0 to 0 on 15, and is stored as 0x70.
  return static_cast<uint8_t>((fg & 0x0F) | ((bg & 7) << 4) | (cell.attrs.blink ? 0x80 : 0));
}

uint8_t PcCharOf(const VTermScreenCell& cell) { return PcCharOf(static_cast<char32_t>(cell.chars[0])); }

uint8_t PcCharOf(char32_t c) {
  // libvterm gives 0 for a cell that nothing was written to.
  if (c == 0 || c == ' ') return ' ';
  if (c < 0x80 && c >= 0x20) return static_cast<uint8_t>(c);
  return GlyphToCp437(c).value_or('?');
}

}  // namespace host
