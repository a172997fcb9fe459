/*
 * Drives the console of a simulated PC and checks the screen, the cursor and the keys that come
 * back. Output goes in through con(); v.Char, v.Text and v.Attr read it back in 1-based screen
 * coordinates, while WhereX and WhereY count from the window's corner. ReadKey and Delay run
 * inside v.Run, fed by the host's scripted input and clock.
 */
#include <gtest/gtest.h>

#include "support/virtual_pc.h"

namespace {

using vpc::A;

struct ConsoleTest : ::testing::Test {
  vpc::VirtualPc v;
  pc::Console& con() { return v.pc->console; }
};

// The wrap happens at once: filling column 80 already moves the cursor to column 1 of row 4,
// without waiting for another character.
TEST_F(ConsoleTest, WriteInColumn80WrapsToTheNextRow) {
  con().GotoXY(79, 3);
  con().Write("ab");
  EXPECT_EQ(v.Char(79, 3), 'a');
  EXPECT_EQ(v.Char(80, 3), 'b');
  EXPECT_EQ(con().WhereX(), 1);
  EXPECT_EQ(con().WhereY(), 4);
}

TEST_F(ConsoleTest, WriteOnTheLastCellScrollsTheWindow) {
  con().GotoXY(1, 1);
  con().Write("top");
  con().GotoXY(80, 25);
  con().Write("z");
  // The whole screen moved up one row; the new last row is blank in the text attribute.
  EXPECT_EQ(v.Char(80, 24), 'z');
  EXPECT_EQ(v.Text(1, 1, 3), "   ");
  EXPECT_EQ(v.Char(1, 25), ' ');
  EXPECT_EQ(con().WhereY(), 25);
}

TEST_F(ConsoleTest, WindowBoundsWrapScrollAndClears) {
  con().TextBackground(1);
  con().TextColor(14);
  // abcde and fghij fill both rows, the wrap after j scrolls abcde out, and kl lands on the bottom
  // row with the cursor in column 3.
  con().Window({10, 5, 14, 6});  // 5 columns, 2 rows
  con().Write("abcdefghijkl");
  // Wrapped at column 14, scrolled inside the window only.
  EXPECT_EQ(v.Text(10, 5, 5), "fghij");
  EXPECT_EQ(v.Text(10, 6, 5), "kl   ");
  EXPECT_EQ(v.Attr(12, 6), A(14, 1));
  EXPECT_EQ(v.Char(9, 5), ' ');
  EXPECT_EQ(v.Attr(15, 5), 0x07);
  EXPECT_EQ(con().WhereX(), 3);
  EXPECT_EQ(con().WhereY(), 2);
  con().GotoXY(2, 1);
  con().ClrEol();
  EXPECT_EQ(v.Text(10, 5, 5), "f    ");
  con().ClrScr();
  EXPECT_EQ(v.Text(10, 6, 5), "     ");
  EXPECT_EQ(v.Attr(10, 6), A(14, 1));
  EXPECT_EQ(con().WhereX(), 1);
  EXPECT_EQ(con().WhereY(), 1);
}

TEST_F(ConsoleTest, InvalidWindowAndGotoOutsideAreIgnored) {
  con().Window({10, 5, 20, 10});
  con().Window({30, 5, 20, 10});
  con().Window({0, 1, 80, 25});
  con().Window({1, 1, 81, 25});
  // Bounds go in 1-based and are returned 0-based, so 10 and 20 read as 9 and 19.
  EXPECT_EQ(con().WindowLeft(), 9);
  EXPECT_EQ(con().WindowRight(), 19);
  con().GotoXY(3, 2);
  con().GotoXY(12, 1);  // beyond the window's right edge
  EXPECT_EQ(con().WhereX(), 3);
  EXPECT_EQ(con().WhereY(), 2);
}

// A foreground above 15 sets bit 7 and keeps its low four bits: 27 is 16 + 11, giving 0x8B.
// Background 12 becomes 4, giving 0x47 with foreground 7.
TEST_F(ConsoleTest, ColoursBlinkAboveFifteenAndBackgroundsTakeModuloEight) {
  struct Case {
    int fg, bg;
    uint8_t attr;
  } cases[] = {
      {15, 4, 0x4F}, {14 + 128, 1, 0x9E}, {27, 0, 0x8B}, {7, 12, 0x47}, {0, 11, 0x30}, {16, 8, 0x80},
  };
  for (const Case& c : cases) {
    con().SetTextAttr(0);
    con().TextColor(c.fg);
    con().TextBackground(c.bg);
    EXPECT_EQ(con().TextAttr(), c.attr) << c.fg << "/" << c.bg;
  }
}

TEST_F(ConsoleTest, ControlCharacters) {
  con().GotoXY(5, 2);
  con().Write("ab\bc");
  EXPECT_EQ(v.Text(5, 2, 3), "ac ");
  con().Write("\rX");
  EXPECT_EQ(v.Char(1, 2), 'X');
  con().Write("\b\b\b");  // backspace stops at the window's left edge
  EXPECT_EQ(con().WhereX(), 1);
  con().Write("\n");
  EXPECT_EQ(con().WhereX(), 1);
  EXPECT_EQ(con().WhereY(), 3);
  con().Write("\a");
  EXPECT_EQ(v.host.bells, 1);
  EXPECT_EQ(v.Char(1, 3), ' ');
  // Codes other than 7, 8, 10 and 13 are glyphs.
  con().Write(std::string("\x01\x1b\xdb", 3));
  EXPECT_EQ(v.Char(1, 3), 0x01);
  EXPECT_EQ(v.Char(2, 3), 0x1B);
  EXPECT_EQ(v.Char(3, 3), 0xDB);
}

// An extended key takes two reads, 0 and then its scan code, before the next key is delivered.
TEST_F(ConsoleTest, ReadKeyHoldsTheScanCodeOfAnExtendedKey) {
  v.Ext(61);
  v.Key('a', 0x1E);
  uint8_t first = 0, second = 0, third = 0;
  ASSERT_TRUE(v.Run([&] {
    first = con().ReadKey();
    EXPECT_TRUE(con().KeyPressed());
    second = con().ReadKey();
    third = con().ReadKey();
  }));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 61);
  EXPECT_EQ(third, 'a');
}

TEST_F(ConsoleTest, DelayCostsNoRealTimeAndKeepsTypedKeys) {
  // Due 500 ms into the delay, this key must neither shorten the wait nor be consumed by it.
  v.host.Give(pc::InputEvent::Key('x', 0), 500);
  int64_t before = v.host.NowMs();
  ASSERT_TRUE(v.Run([&] { con().Delay(3000); }));
  EXPECT_EQ(v.host.NowMs() - before, 3000);
  EXPECT_TRUE(con().KeyPressed());
}

}  // namespace
