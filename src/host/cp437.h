#pragma once
// Code page 437 on a Linux terminal: the glyph of every code in Unicode, the way back for
// typed characters, and approximations for terminals that cannot show Unicode.
#include <cstdint>
#include <optional>

namespace host {

// The glyph a PC screen shows for a code; 0 and 255 show as a blank.
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character, when code page 437 has it (codes 128-255 only: the
// lower codes are keys, not characters).
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// The code whose glyph is this character, over all 256 codes (for reading a screen back).
std::optional<uint8_t> GlyphToCp437(char32_t ch);

// The VT100 line-drawing letter (as ncurses' ACS_ table is indexed) that approximates a
// code, or 0 when there is none.
char Cp437AcsLetter(uint8_t code);

// A printable ASCII character that approximates a code.
char Cp437Ascii(uint8_t code);

}  // namespace host
