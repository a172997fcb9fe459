/*
 * Translates code page 437 codes through constant tables that are indexed by code, with no state
 * kept between calls. Codes 32-126 are ASCII and pass straight through, so one table covers 0-31
 * and a second covers 127-255 at offset code - 127. The way back from Unicode is a linear search
 * of those same glyphs, which keeps both directions in step. Two further lookups give a
 * line-drawing letter or a plain ASCII character for terminals that can't show the glyph.
 */
#include "host/cp437.h"

#include <array>

namespace host {
namespace {

// Glyphs of codes 0-31 and 127-255; 32-126 are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Position is meaning here: an entry added or dropped shifts every later code, for the search in
// UnicodeToCp437 as well.
constexpr std::array<char32_t, 129> kHigh = {
    U'\u2302',  // 127
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

// ASCII stand-ins for codes 0-31 and 127-255, in the same order as the glyph tables.
constexpr char kLowAscii[] = " @@****o#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kHighAscii[] =
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||~"
    "aBGpSsutFOOd8oen"
    "=+><()/~o..vn2# ";
// Both sizes count the terminating null: 32 + 1 and 129 + 1. A string one character short would
// otherwise shift its codes unnoticed.
static_assert(sizeof(kLowAscii) == 33 && sizeof(kHighAscii) == 130);

// Line-drawing letters for codes 176-223 (single and double lines share the one set a
// VT100 has), then the few symbols it also has.
constexpr char kBoxAcs[] =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0";
static_assert(sizeof(kBoxAcs) == 45);

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  return kHigh[code - 127];
}

// The loop leaves out 127 and 255. The glyph of 255 is a plain space, so including it would turn a
// typed space into 255. ASCII input yields nullopt.
std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  for (int code = 128; code < 255; ++code)
    if (kHigh[code - 127] == ch) return static_cast<uint8_t>(code);
  // Characters that look like a table glyph but have another code point, so the search misses
  // them: U+03BC is taken as 0xE6, whose own entry is U+00B5.
  switch (ch) {
    case U'\u00A0': return 255;       // no-break space
    case U'\u03B2': return 0xE1;      // beta, drawn as sharp s
    case U'\u03BC': return 0xE6;      // mu
    case U'\u2126': return 0xEA;      // ohm sign
    case U'\u2208': return 0xEE;      // element of, drawn as epsilon
    default: return std::nullopt;
  }
}

// Codes 0, 32 and 255 all show a space; without this test the search would stop at 0.
std::optional<uint8_t> GlyphToCp437(char32_t ch) {
  if (ch == U' ') return 32;
  for (int code = 0; code < 256; ++code)
    if (Cp437ToUnicode(static_cast<uint8_t>(code)) == ch) return static_cast<uint8_t>(code);
  return std::nullopt;
}

char Cp437AcsLetter(uint8_t code) {
  switch (code) {
    case 4: return '`';     // diamond
    case 7: return '~';     // bullet
    case 16: return '+';    // right arrow
    case 17: return ',';    // left arrow
    case 24: case 30: return '-';  // up arrow
    case 25: case 31: return '.';  // down arrow
    case 26: return '+';
    case 27: return ',';
    case 156: return '}';   // pound sterling
    case 227: return '{';   // pi
    case 241: return 'g';   // plus-minus
    case 242: return 'z';   // greater or equal
    case 243: return 'y';   // less or equal
    case 248: return 'f';   // degree
    case 249: case 250: return '~';
    case 254: return '~';
    default: break;
  }
  // 44 letters serve 176-219, e.g. 196 (a horizontal line) reads index 20, 'q'. Codes 220-223 get
  // 0.
  if (code >= 176 && code <= 219) return kBoxAcs[code - 176];
  return 0;
}

// The result is never null: even 0 and 255 give a space.
char Cp437Ascii(uint8_t code) {
  if (code < 32) return kLowAscii[code];
  if (code < 127) return static_cast<char>(code);
  return kHighAscii[code - 127];
}

}  // namespace host
