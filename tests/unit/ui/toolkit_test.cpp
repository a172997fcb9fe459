/*
 * Checks the drawing, sound, cursor and waiting helpers of the toolkit by reading back the virtual
 * PC's screen cells, attributes, tones and clock. Drawing helpers are called directly, while those
 * that wait for time or input go through Run, which gives false when the script ends before they
 * do. Several tests also pin what a helper leaves behind for its caller, such as the cursor
 * position, the text attribute, the window or a key still unread.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/expect_frame.h"
#include "support/virtual_pc.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;
using namespace ui;

struct ToolkitTest : ::testing::Test {
  vpc::VirtualPc v;
  Ui& u() { return *v.ui; }
  pc::Console& con() { return v.pc->console; }
};

// The corners are 213, 184, 212 and 190 clockwise from the top left, except that 212 is the lower
// left and 190 the lower right; 205 is the horizontal edge and 179 the vertical one.
TEST_F(ToolkitTest, DrawFrameCellByCell) {
  con().TextColor(White);
  con().TextBackground(Red);
  DrawFrame(u(), {25, 8, 58, 11});
  const uint8_t attr = A(White, Red);
  EXPECT_EQ(v.Char(25, 8), 213);
  for (int c = 26; c <= 57; ++c) EXPECT_EQ(v.Char(c, 8), 205) << c;
  EXPECT_EQ(v.Char(58, 8), 184);
  for (int r : {9, 10}) {
    EXPECT_EQ(v.Char(25, r), 179);
    EXPECT_EQ(v.Char(58, r), 179);
    EXPECT_EQ(v.Char(26, r), ' ');  // the inside is not touched
    EXPECT_EQ(v.Attr(26, r), 0x07);
    EXPECT_EQ(v.Attr(58, r), attr);
  }
  EXPECT_EQ(v.Char(25, 11), 212);
  EXPECT_EQ(v.Char(40, 11), 205);
  EXPECT_EQ(v.Char(58, 11), 190);
  EXPECT_EQ(v.Attr(25, 11), attr);
  EXPECT_EQ(v.Char(24, 8), ' ');
  EXPECT_EQ(v.Char(59, 11), ' ');
  // The cursor stands at the start of the row below the frame.
  EXPECT_EQ(con().WhereX(), 1);
  EXPECT_EQ(con().WhereY(), 12);
}

// Columns 10 and 11 leave no room for a horizontal edge, so the top row is 213 and 184 side by
// side. The third cell read shows that nothing is drawn past the right corner.
TEST_F(ToolkitTest, FrameOfTwoColumnsIsTheCornersAlone) {
  DrawFrame(u(), {10, 3, 11, 5});
  EXPECT_EQ(v.Text(10, 3, 3), "\xd5\xb8 ");
  EXPECT_EQ(v.Text(10, 4, 3), "\xb3\xb3 ");
  EXPECT_EQ(v.Text(10, 5, 3), "\xd4\xbe ");
}

TEST_F(ToolkitTest, FrameToColumn80WrapsBeforeItsOwnNewLine) {
  DrawFrame(u(), {70, 2, 80, 4});
  EXPECT_EQ(v.Char(80, 2), 184);
  EXPECT_EQ(v.Char(80, 4), 190);
  // The corner in column 80 moved the cursor to the next row; the frame's new line one more.
  EXPECT_EQ(con().WhereY(), 6);
}

// The new line after row 25 moves everything up by one: the top corner goes from row 23 to 22, the
// bottom one from 25 to 24, and row 25 comes in blank.
TEST_F(ToolkitTest, NewLineAfterAFrameOnRow25ScrollsTheWindow) {
  DrawFrame(u(), {1, 23, 10, 25});
  EXPECT_EQ(v.Char(1, 22), 213);
  EXPECT_EQ(v.Char(1, 24), 212);
  EXPECT_EQ(v.Char(1, 25), ' ');
  EXPECT_EQ(con().WhereY(), 25);
}

TEST_F(ToolkitTest, ScreenSlotsCopyAllBytesAndIgnoreOtherNumbers) {
  // 80 by 25 cells of two bytes take 4000 bytes, so offset 4003 lies past the visible screen and
  // shows that a slot holds more than that.
  v.pc->video.bytes[4003] = 0x5A;
  WriteAt(u(), 1, 1, "saved");
  SaveScreen(u(), 2);
  SaveScreen(u(), 0);
  con().ClrScr();
  // Cleared by hand so that 0x5A can come back only through the restore.
  v.pc->video.bytes[4003] = 0;
  // Slot 4 is out of range and must leave the cleared screen as it is; slot 0 was likewise ignored
  // when saving.
  RestoreScreen(u(), 4);
  EXPECT_EQ(v.Text(1, 1, 5), "     ");
  RestoreScreen(u(), 2);
  EXPECT_EQ(v.Text(1, 1, 5), "saved");
  EXPECT_EQ(v.pc->video.bytes[4003], 0x5A);
}

TEST_F(ToolkitTest, CursorShapes) {
  struct Case {
    int mode;
    bool show;
    uint8_t start, end;
  } cases[] = {{3, true, 6, 7}, {3, false, 0x20, 8}, {7, true, 12, 13}, {7, false, 0x20, 14}};
  for (const Case& c : cases) {
    u().VideoMode = c.mode;
    SetCursor(u(), c.show);
    EXPECT_EQ(v.pc->video.cursorStart, c.start);
    EXPECT_EQ(v.pc->video.cursorEnd, c.end);
    EXPECT_EQ(v.pc->video.CursorVisible(), c.show);
  }
}

TEST_F(ToolkitTest, SetCursorInMode7RestoresTheStartAttribute) {
  u().VideoMode = 7;
  // A colour other than the start attribute is set first, otherwise the comparison could hold
  // without SetCursor doing anything.
  con().TextColor(Yellow);
  SetCursor(u(), false);
  EXPECT_EQ(con().TextAttr(), con().StartAttr());
}

TEST_F(ToolkitTest, AlertChirpIsOneSoundAndEmptiesTheKeyQueue) {
  v.host.Give(pc::InputEvent::Key(0, 61), 0);
  v.host.Give(pc::InputEvent::Key('a', 0), 0);
  int64_t before = v.host.NowMs();
  ASSERT_TRUE(v.Run([&] {
    // Lets time pass once so that the two keys due at 0 are in before the chirp; this is the 1 in
    // the elapsed time below.
    v.pc->Delay(1);
    AlertChirp(u());
  }));
  ASSERT_EQ(v.host.tones.size(), 1u);
  // Evaluated from the left in integers: 2500 / 2 is 1250.
  EXPECT_EQ(v.host.tones[0], 500 * 5 / 2);
  EXPECT_EQ(v.host.toneOffs, 1);
  EXPECT_EQ(v.host.NowMs() - before, 1 + 150);
  EXPECT_FALSE(con().KeyPressed());  // the extended key's scan code went too
}

// The line starts with a new line, so a cursor on row 5 puts the text on row 6. Eight blanks
// centre the 64 characters in 80 columns, and those blanks take the error colours too.
TEST_F(ToolkitTest, ErrorLineAtTheCursor) {
  con().TextBackground(Blue);
  con().GotoXY(1, 5);
  ErrorLine(u());
  const std::string text(kErrorLineText);
  ASSERT_EQ(text.size(), 64u);
  EXPECT_EQ(v.Text(9, 6, 64), text);
  EXPECT_EQ(v.Attr(9, 6), A(LightRed, Blue));
  EXPECT_EQ(v.Text(1, 6, 8), std::string(8, ' '));
  EXPECT_EQ(v.Attr(1, 6), A(LightRed, Blue));
  EXPECT_EQ(con().WhereY(), 7);
  EXPECT_EQ(con().WhereX(), 1);
}

// Counted from row 10, Continue prints on the next row, while Finished leaves rows 11 and 12 blank
// and prints on 13. The key that ends the wait is not consumed, so the caller can still read it.
TEST_F(ToolkitTest, PressAnyKeyKindsAndTheKeyStaysWaiting) {
  struct Case {
    PromptKind kind;
    int row;
    int col;
    std::string text;
  } cases[] = {
      {PromptKind::Continue, 11, 26, "PRESS Any Key To Continue . . ."},
      {PromptKind::Finished, 13, 22, "FINISHED! -- PRESS Any Key to Continue"},
  };
  for (const Case& c : cases) {
    vpc::VirtualPc w;
    w.pc->console.GotoXY(1, 10);
    w.Key('7');
    ASSERT_TRUE(w.Run([&] { PressAnyKey(*w.ui, c.kind); })) << static_cast<int>(c.kind);
    EXPECT_EQ(w.Text(c.col, c.row, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(w.Attr(c.col, c.row), A(Yellow, Black));
    EXPECT_EQ(w.Char(c.col - 1, c.row), ' ');
    for (int r = 11; r < c.row; ++r) EXPECT_EQ(w.Row(r), std::string(80, ' '));
    EXPECT_EQ(w.pc->console.TextAttr(), A(Cyan, Black));
    EXPECT_EQ(w.host.tones.size(), 1u);
    EXPECT_TRUE(w.pc->console.KeyPressed());
    EXPECT_EQ(w.pc->console.ReadKey(), '7');
  }
}

// Without a mouse the click does not end the wait and the run stops unfinished. With one, the
// button ends it and the pointer is moved: at eight units a cell, 312 and 80 are column 40, row
// 11.
TEST_F(ToolkitTest, PressAnyKeyEndsOnAButtonOnlyWhenTheMouseIsUsed) {
  vpc::VirtualPc keysOnly(vpc::Options{.mouse = false});
  keysOnly.Click(5, 5);
  EXPECT_FALSE(keysOnly.Run([&] { PressAnyKey(*keysOnly.ui, ui::PromptKind::Continue); }));

  vpc::VirtualPc withMouse;
  withMouse.ui->MainMenuDrawn = true;
  withMouse.MouseAt(5, 5, true);
  int64_t before = withMouse.host.NowMs();
  ASSERT_TRUE(withMouse.Run([&] { PressAnyKey(*withMouse.ui, ui::PromptKind::Continue); }));
  EXPECT_EQ(withMouse.host.NowMs() - before, 150 + 750);  // the chirp, then the pause
  EXPECT_EQ(withMouse.pc->mouse.X(), 312);
  EXPECT_EQ(withMouse.pc->mouse.Y(), 80);
}

TEST_F(ToolkitTest, FileDiskErrorBoxCellByCell) {
  v.Key(' ');
  ASSERT_TRUE(v.Run([&] { FileDiskErrorBox(u()); }));
  const uint8_t attr = A(White, Red);
  vpc::ExpectFrame(v, {25, 8, 58, 11});
  EXPECT_EQ(v.Attr(25, 8), attr);
  EXPECT_EQ(v.Text(33, 9, 17), "FILE/DISK Error !");
  EXPECT_EQ(v.Attr(33, 9), attr);
  EXPECT_EQ(v.Text(27, 10, 29), "PRESS Any Key to Continue....");
  EXPECT_EQ(v.Attr(26, 10), attr);
  // The mask keeps the background bits alone, so blanks and text can be checked together whatever
  // their foreground.
  for (int c = 26; c <= 57; ++c) EXPECT_EQ(v.Attr(c, 9) & 0x70, Red << 4) << c;
  EXPECT_EQ(v.Attr(24, 9), 0x07);
  EXPECT_EQ(v.Attr(59, 9), 0x07);
  // The window stays inside the frame, white on red.
  EXPECT_EQ(con().WindowLeft(), 25);
  EXPECT_EQ(con().WindowTop(), 8);
  EXPECT_EQ(con().WindowRight(), 56);
  EXPECT_EQ(con().WindowBottom(), 10);
  EXPECT_EQ(con().TextAttr(), attr);
  EXPECT_EQ(v.host.tones.size(), 1u);
  EXPECT_TRUE(con().KeyPressed());
}

// The cell carries the blink bit 0x80, but the current attribute afterwards does not, so later
// text is steady.
TEST_F(ToolkitTest, BlinkPromptBlinksTheTextOnly) {
  con().TextBackground(Blue);
  con().GotoXY(54, 16);
  BlinkPrompt(u(), White, "?");
  EXPECT_EQ(v.Char(54, 16), '?');
  EXPECT_EQ(v.Attr(54, 16), 0x80 | A(White, Blue));
  EXPECT_EQ(con().TextAttr(), A(White, Blue));
}

// An extended key is read in two steps, a zero and then its scan code. The flush takes the zero
// from the queue and the console keeps 68 for the next read, unlike AlertChirp, which drains that
// as well.
TEST_F(ToolkitTest, FlushKeyboardLeavesThePendingScanCode) {
  v.host.Give(pc::InputEvent::Key(0, 68), 0);
  v.host.Give(pc::InputEvent::Key('q', 0), 0);
  ASSERT_TRUE(v.Run([&] {
    FlushKeyboard(u());
    EXPECT_TRUE(v.pc->keys.Empty());
    // The extended key read during the purge leaves its scan code pending.
    EXPECT_EQ(con().ReadKey(), 68);
  }));
}

// The left button goes up first while the right stays down. A wait that watched one button would
// end there, with the right still down and an event left in the script.
TEST_F(ToolkitTest, WaitMouseReleaseWaitsForBothButtons) {
  v.host.Give(pc::InputEvent::Mouse(3, 3, true, true), 0);
  v.MouseAt(4, 3, false, true);
  v.MouseAt(4, 3, false, false);
  ASSERT_TRUE(v.Run([&] {
    v.pc->Delay(1);
    WaitMouseRelease(u());
  }));
  EXPECT_FALSE(v.pc->mouse.ButtonDown(0));
  EXPECT_FALSE(v.pc->mouse.ButtonDown(1));
  EXPECT_TRUE(v.host.ScriptEmpty());
}

}  // namespace
