/*
 * Checks the code page 437 conversions in each direction: a code to its Unicode glyph, a typed
 * character to its code, a glyph on screen back to its code, and the ASCII and line-drawing
 * replacements. Loops run over ranges of codes, then single codes are pinned by value. The
 * functions are free and the tests share no data, but the column width test changes the locale of
 * the whole process and has to put it back.
 */
#include "host/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace host {
namespace {

TEST(Cp437, AsciiIsItselfAndZeroAnd255AreBlank) {
  for (int c = 32; c < 127; ++c) EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(c)), char32_t(c));
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(255), U' ');
}

// Glyphs must differ for GlyphToCp437 to undo the mapping. Codes 0 and 255 are left out because
// both give the same space as 32.
TEST(Cp437, EveryOtherCodeHasAGlyphOfItsOwn) {
  std::set<char32_t> seen;
  for (int c = 1; c < 255; ++c) {
    char32_t g = Cp437ToUnicode(static_cast<uint8_t>(c));
    EXPECT_TRUE(seen.insert(g).second) << "code " << c;
    // Control codes and those from 127 up must land past ASCII and the C1 controls, which end at
    // 0x9F.
    if (c < 32 || c >= 127) {
      EXPECT_GE(g, char32_t(0xA0)) << "code " << c << " is not a glyph";
    }
  }
}

TEST(Cp437, TheGlyphsAFrameIsMadeOf) {
  EXPECT_EQ(Cp437ToUnicode(213), U'\u2552');  // top left, double across
  EXPECT_EQ(Cp437ToUnicode(205), U'\u2550');
  EXPECT_EQ(Cp437ToUnicode(184), U'\u2555');
  EXPECT_EQ(Cp437ToUnicode(179), U'\u2502');
  EXPECT_EQ(Cp437ToUnicode(212), U'\u2558');
  EXPECT_EQ(Cp437ToUnicode(190), U'\u255B');
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(219), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(254), U'\u25A0');
}

TEST(Cp437, EveryGlyphTakesOneColumn) {
  // A glyph two columns wide would push the rest of its row out of place.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int c = 0; c < 256; ++c) {
    // wcwidth goes by LC_CTYPE, so the UTF-8 locale has to be set before this loop.
    auto w = static_cast<wchar_t>(Cp437ToUnicode(static_cast<uint8_t>(c)));
    EXPECT_EQ(wcwidth(w), 1) << "code " << c;
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, TypedCharactersComeBackAsTheirCodes) {
  for (int c = 128; c < 255; ++c) {
    auto code = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c)));
    ASSERT_TRUE(code.has_value()) << c;
    EXPECT_EQ(*code, c);
  }
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta types as the sharp s it looks like
  // Code 255 shows as a plain space, so the loop above stops at 254 and the no-break space is
  // checked by itself.
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 255);
  // The glyphs of the low codes are keys, not characters; the euro sign has no code.
  EXPECT_FALSE(UnicodeToCp437(U'\u263A').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'A').has_value());
}

TEST(Cp437, ReadingAScreenBackGivesEachCode) {
  for (int c = 1; c < 255; ++c) {
    auto code = GlyphToCp437(Cp437ToUnicode(static_cast<uint8_t>(c)));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, c);
  }
  // Codes 0, 32 and 255 all show as a space; reading back settles on 32.
  EXPECT_EQ(GlyphToCp437(U' '), 32);
}

TEST(Cp437, WithoutUnicodeEveryCodeHasAPrintableStandIn) {
  for (int c = 0; c < 256; ++c) {
    char a = Cp437Ascii(static_cast<uint8_t>(c));
    EXPECT_GE(a, ' ') << c;
    EXPECT_LE(a, '~') << c;
  }
  EXPECT_EQ(Cp437Ascii(213), '+');
  EXPECT_EQ(Cp437Ascii(205), '=');
  EXPECT_EQ(Cp437Ascii(196), '-');
  EXPECT_EQ(Cp437Ascii(179), '|');
  EXPECT_EQ(Cp437Ascii(0x82), 'e');
}

TEST(Cp437, BoxDrawingUsesTheLineDrawingSet) {
  const std::string vt100 = "`afgjklmnopqrstuvwxyz{|}~,+.-0h";
  for (int c = 176; c <= 219; ++c) {
    char a = Cp437AcsLetter(static_cast<uint8_t>(c));
    ASSERT_NE(a, 0) << c;
    EXPECT_NE(vt100.find(a), std::string::npos) << c;
  }
  struct { uint8_t code; char acs; } frame[] = {
      {213, 'l'}, {184, 'k'}, {212, 'm'}, {190, 'j'}, {205, 'q'}, {179, 'x'},
      {201, 'l'}, {188, 'j'}, {197, 'n'}, {195, 't'}, {180, 'u'}, {194, 'w'}, {193, 'v'}};
  // Single and double lines share letters: 213 and 201 are both 'l', as the set has only one upper
  // left corner.
  for (auto [code, acs] : frame) EXPECT_EQ(Cp437AcsLetter(code), acs) << int(code);
  EXPECT_EQ(Cp437AcsLetter('A'), 0);
  EXPECT_EQ(Cp437AcsLetter(0x82), 0);
}

}  // namespace
}  // namespace host
