#include "host/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace host {
namespace {

TEST(ColourMap, BiosOrderBecomesAnsiOrder) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(AnsiColour(c), ansi[c]) << c;
}

TEST(ColourMap, EveryCombinationHasItsOwnPair) {
  for (ColourDepth d : {ColourDepth::Eight, ColourDepth::Sixteen}) {
    std::set<int> seen;
    int fgs = d == ColourDepth::Sixteen ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < fgs; ++fg) {
        int p = PairIndex(d, fg, bg);
        EXPECT_GE(p, 0);
        EXPECT_LT(p, PairCount(d));
        EXPECT_TRUE(seen.insert(p).second);
      }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), PairCount(d));
  }
}

TEST(ColourMap, SixteenColours) {
  CellStyle s = StyleFor(0x1E, false, ColourDepth::Sixteen);  // yellow on blue
  EXPECT_EQ(s.pair, PairIndex(ColourDepth::Sixteen, 14, 1));
  EXPECT_FALSE(s.bold);
  EXPECT_FALSE(s.blink);
  EXPECT_FALSE(s.blank);
  EXPECT_TRUE(StyleFor(0x9E, false, ColourDepth::Sixteen).blink);
  EXPECT_EQ(StyleFor(0x9E, false, ColourDepth::Sixteen).pair, s.pair);
  EXPECT_TRUE(StyleFor(0x44, false, ColourDepth::Sixteen).blank);   // red on red
  EXPECT_FALSE(StyleFor(0x4C, false, ColourDepth::Sixteen).blank);  // light red on red
}

TEST(ColourMap, EightColoursBrightenThroughBold) {
  CellStyle s = StyleFor(0x1E, false, ColourDepth::Eight);
  EXPECT_TRUE(s.bold);
  EXPECT_EQ(s.pair, PairIndex(ColourDepth::Eight, 6, 1));
  CellStyle grey = StyleFor(0x08, false, ColourDepth::Eight);  // dark grey on black shows
  EXPECT_TRUE(grey.bold);
  EXPECT_FALSE(grey.blank);
  EXPECT_TRUE(StyleFor(0x00, false, ColourDepth::Eight).blank);
  EXPECT_FALSE(StyleFor(0x17, false, ColourDepth::Eight).bold);
}

struct MonoCase {
  uint8_t attr;
  bool bold, underline, reverse, blank, blink;
};

TEST(ColourMap, MonochromeAttributes) {
  const MonoCase cases[] = {
      {0x07, false, false, false, false, false},  // normal
      {0x0F, true, false, false, false, false},   // intense
      {0x01, false, true, false, false, false},   // underline
      {0x09, true, true, false, false, false},    // intense underline
      {0x70, false, false, true, false, false},   // reverse
      {0x78, true, false, true, false, false},
      {0x00, false, false, false, true, false},   // invisible
      {0x87, false, false, false, false, true},   // blinking
      {0xF0, false, false, true, false, true},
      {0x11, false, false, false, false, false},  // underline only on black
      {0x1E, true, false, false, false, false},   // a colour attribute: its intensity
  };
  for (const MonoCase& c : cases) {
    for (ColourDepth d : {ColourDepth::None, ColourDepth::Sixteen}) {
      CellStyle s = StyleFor(c.attr, true, d);
      SCOPED_TRACE(testing::Message() << "attr " << std::hex << int(c.attr));
      EXPECT_EQ(s.bold, c.bold);
      EXPECT_EQ(s.underline, c.underline);
      EXPECT_EQ(s.reverse, c.reverse);
      EXPECT_EQ(s.blank, c.blank);
      EXPECT_EQ(s.blink, c.blink);
    }
  }
  // Monochrome on a colour terminal is light grey on black, whatever the attribute.
  EXPECT_EQ(StyleFor(0x1E, true, ColourDepth::Sixteen).pair,
            PairIndex(ColourDepth::Sixteen, 7, 0));
  // No colour at all is the same as monochrome.
  EXPECT_EQ(StyleFor(0x01, false, ColourDepth::None), StyleFor(0x01, true, ColourDepth::None));
}

TEST(ColourMap, ThePointerSwapsForegroundAndBackground) {
  EXPECT_EQ(PointerAttr(0x1E), 0x69);  // yellow on blue: light blue on brown
  EXPECT_EQ(PointerAttr(0x07), 0x70);
  EXPECT_EQ(PointerAttr(0x70), 0x07);
  EXPECT_EQ(PointerAttr(0x9F) & 0x80, 0x80);  // blinking stays blinking
  EXPECT_EQ(PointerAttr(PointerAttr(0x17)), 0x17);
  // Where swapping changes nothing, the pointer still shows.
  EXPECT_EQ(PointerAttr(0x00), 0x70);
  EXPECT_EQ(PointerAttr(0x77), 0x07);
  EXPECT_EQ(PointerAttr(0x11), 0x70);
}

}  // namespace
}  // namespace host
