#include "host/child_screen.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "host/vterm_cells.h"
#include "pc/video_memory.h"

namespace {

constexpr uint8_t kChildAttr = 0x1E;

// A PC screen with something in every row, in colours of its own, and the cursor low down.
pc::VideoMemory StartingScreen() {
  pc::VideoMemory v;
  v.SetMode(3);
  for (int row = 0; row < pc::kScreenRows; ++row)
    for (int col = 0; col < pc::kScreenCols; ++col)
      v.Put(col, row, static_cast<uint8_t>('a' + (row + col) % 26), static_cast<uint8_t>(0x10 * (row % 8) + 15 - row % 16));
  v.SetCursorPos(3, 22);
  return v;
}

// The same output drawn by libvterm's own screen, read back as PC cells.
pc::VideoMemory ThroughLibvtermScreen(const pc::VideoMemory& start, const std::string& output) {
  VTerm* vt = vterm_new(pc::kScreenRows, pc::kScreenCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  VTermState* state = vterm_obtain_state(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  std::string load = host::PcScreenAsTerminalInput(start);
  vterm_input_write(vt, load.data(), load.size());
  vterm_input_write(vt, output.data(), output.size());
  pc::VideoMemory v = start;
  for (int row = 0; row < pc::kScreenRows; ++row)
    for (int col = 0; col < pc::kScreenCols; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
      v.Put(col, row, host::PcCharOf(cell), host::PcAttrOf(cell, state, kChildAttr));
    }
  VTermPos cursor{};
  vterm_state_get_cursorpos(state, &cursor);
  v.SetCursorPos(std::min(cursor.col, pc::kScreenCols - 1), cursor.row);
  vterm_free(vt);
  return v;
}

// Feeds the output in pieces of `piece` bytes, showing the screen after every `showEvery`.
pc::VideoMemory ThroughChildScreen(const pc::VideoMemory& start, const std::string& output, size_t piece,
                                   int showEvery) {
  pc::VideoMemory v = start;
  host::ChildScreen screen(v, kChildAttr);
  int fed = 0;
  for (size_t at = 0; at < output.size(); at += piece) {
    screen.Feed(output.data() + at, std::min(piece, output.size() - at));
    if (++fed % showEvery == 0) screen.CopyOut();
  }
  screen.EndOfOutput();
  screen.CopyOut();
  return v;
}

std::string Lines(int from, int to, bool coloured) {
  std::string out;
  for (int n = from; n <= to; ++n) {
    if (coloured) out += "\x1b[" + std::to_string(31 + n % 7) + ";" + std::to_string(40 + n % 8) + (n % 3 ? "m" : ";1;5m");
    out += "line " + std::to_string(n) + (coloured ? "\x1b[0m" : "") + "\r\n";
  }
  return out;
}

void ExpectSameScreen(const pc::VideoMemory& want, const pc::VideoMemory& got) {
  for (int row = 0; row < pc::kScreenRows; ++row)
    for (int col = 0; col < pc::kScreenCols; ++col) {
      ASSERT_EQ(got.Char(col, row), want.Char(col, row)) << "at column " << col << ", row " << row;
      ASSERT_EQ(got.Attr(col, row), want.Attr(col, row)) << "at column " << col << ", row " << row;
    }
  EXPECT_EQ(got.cursorCol, want.cursorCol);
  EXPECT_EQ(got.cursorRow, want.cursorRow);
}

struct OutputCase {
  const char* name;
  std::string output;
};

// Every way output moves or clears cells ends on the PC screen as libvterm's own screen
// draws it, whether it arrives at once or in pieces shown between them.
TEST(ChildScreen, DrawsWhatLibvtermsScreenDraws) {
  const OutputCase cases[] = {
      {"plain lines, many screens of them", Lines(1, 400, false)},
      {"coloured, bold and blinking lines", Lines(1, 90, true)},
      {"a scroll region", "\x1b[5;18r\x1b[18;1H" + Lines(1, 40, true) + "\x1b[r\x1b[1;1Htop"},
      {"reverse index at the top of a region", "\x1b[44m\x1b[3;9r\x1b[3;1H\x1bM\x1bM\x1bMup" + Lines(5, 9, true)},
      {"scroll up and down by count", "\x1b[42m\x1b[3S\x1b[41m\x1b[2T\x1b[0m\x1b[10;10Hmid"},
      {"insert and delete lines", "\x1b[4;1H\x1b[45m\x1b[2L\x1b[12;1H\x1b[3M\x1b[0mX"},
      {"insert and delete characters", "\x1b[7;5H\x1b[46m\x1b[6@\x1b[8;70H\x1b[4P\x1b[9;1H\x1b[79@"},
      {"erases in colour", "\x1b[43m\x1b[2J\x1b[5;5Hab\x1b[41m\x1b[K\x1b[6;40H\x1b[1K\x1b[20;1H\x1b[J"},
      {"left and right margins", "\x1b[?69h\x1b[2;12r\x1b[10;60s\x1b[12;10H" + Lines(1, 15, true) + "\x1b[s\x1b[?69l"},
      {"reversed screen", Lines(1, 30, true) + "\x1b[?5h"},
      {"alternate screen in and out", "X\x1b[?1049h\x1b[44m\x1b[2J\x1b[1;1H" + Lines(1, 30, true) + "\x1b[?1049lY"},
      {"still on the alternate screen", "\x1b[?1049h" + Lines(1, 30, true)},
      {"the alternate screen starts blank", "\x1b[?1049hA"},
      {"a selective erase keeps protected cells", "\x1b[3;3H\x1b[1\"qkept\x1b[0\"q gone\x1b[42m\x1b[?2J\x1b[3;1H\x1b[?K"},
      {"a line drawing and CP437 glyphs", "\x1b[1;1H\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xc3\xa9\xe2\x96\x91\r\n" +
                                              Lines(1, 24, false)},
  };
  const pc::VideoMemory start = StartingScreen();
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    pc::VideoMemory want = ThroughLibvtermScreen(start, c.output);
    {
      SCOPED_TRACE("at once");
      ExpectSameScreen(want, ThroughChildScreen(start, c.output, c.output.size(), 1));
    }
    {
      SCOPED_TRACE("in pieces");
      ExpectSameScreen(want, ThroughChildScreen(start, c.output, 7, 3));
    }
  }
}

// A batch of scrolls shown once: each row holds the line that scrolled to it, in its colours,
// the row uncovered last is blank in the child's colours, and the old screen has gone.
TEST(ChildScreen, ABatchOfScrollsReachesThePcScreenOnce) {
  pc::VideoMemory v = StartingScreen();
  host::ChildScreen screen(v, kChildAttr);
  std::string output = "\r\n" + Lines(1, 60, true);
  screen.Feed(output.data(), output.size());
  EXPECT_EQ(v.Char(0, 0), 'a') << "nothing reaches the PC screen before it is shown";
  screen.CopyOut();
  // Line 60 ends on row 23 and the cursor on the blank row 24 below it.
  for (int row = 0; row < 24; ++row) {
    int n = 37 + row;
    SCOPED_TRACE(n);
    std::string text = "line " + std::to_string(n);
    int fg = (31 + n % 7) - 30, bg = n % 8;
    // ANSI red, green, yellow, blue... as PC colours: red 4, green 2, brown 6, blue 1.
    constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    uint8_t attr = static_cast<uint8_t>(kPc[fg] | (n % 3 ? 0 : 0x88) | kPc[bg] << 4);
    for (int col = 0; col < static_cast<int>(text.size()); ++col) {
      EXPECT_EQ(v.Char(col, row), static_cast<uint8_t>(text[col]));
      EXPECT_EQ(v.Attr(col, row), attr);
    }
    EXPECT_EQ(v.Char(static_cast<int>(text.size()), row), ' ');
    EXPECT_EQ(v.Attr(static_cast<int>(text.size()), row), kChildAttr);
  }
  for (int col = 0; col < pc::kScreenCols; ++col) {
    EXPECT_EQ(v.Char(col, 24), ' ');
    EXPECT_EQ(v.Attr(col, 24), kChildAttr);
  }
  EXPECT_EQ(v.cursorCol, 0);
  EXPECT_EQ(v.cursorRow, 24);
}

}  // namespace
