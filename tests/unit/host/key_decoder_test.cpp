/*
 * Feeds raw terminal bytes to a KeyDecoder and checks the input events that come out: keys as
 * pairs of character and BIOS scan code, mouse reports as cells counted from zero with the state
 * of both buttons. Feed takes the bytes with their time and appends finished events; an incomplete
 * sequence is held until more bytes arrive or Expire is called. Held bytes and buttons live in the
 * decoder, so tests of split reads keep one decoder across calls, while the others mostly go
 * through Decode, which makes a new one.
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

using pc::InputEvent;

// A key without a character has ch 0 and only a scan code; a typed character outside ASCII has its
// code page 437 code and scan 0.
struct KeyCase {
  const char* name;
  std::string bytes;
  uint8_t ch;
  uint8_t scan;
};

// Expire settles what Feed still holds, as if the wait had run out; without it a lone Esc would
// give no event.
std::vector<InputEvent> Decode(const std::string& bytes, bool utf8 = true) {
  KeyDecoder d(utf8);
  std::vector<InputEvent> out;
  d.Feed(bytes, 0, out);
  d.Expire(out);
  return out;
}

class OneKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(OneKey, BecomesItsBiosPair) {
  const KeyCase& c = GetParam();
  std::vector<InputEvent> out = Decode(c.bytes);
  ASSERT_EQ(out.size(), 1u) << c.name;
  EXPECT_EQ(out[0].kind, InputEvent::Kind::Key);
  EXPECT_EQ(out[0].ch, c.ch) << c.name;
  EXPECT_EQ(out[0].scan, c.scan) << c.name;
}

// In the xterm forms the number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for
// Ctrl, so 1;5D is Ctrl-Left, scan 0x73. The literal for Alt-1 is split in two because the hex
// escape would otherwise take the digit as its own.
INSTANTIATE_TEST_SUITE_P(
    Keys, OneKey,
    ::testing::Values(
        KeyCase{"a", "a", 'a', 0x1E}, KeyCase{"A", "A", 'A', 0x1E},
        KeyCase{"one", "1", '1', 0x02}, KeyCase{"bang", "!", '!', 0x02},
        KeyCase{"space", " ", ' ', 0x39}, KeyCase{"tilde", "~", '~', 0x29},
        KeyCase{"enter", "\r", 13, 0x1C}, KeyCase{"esc", "\x1b", 27, 0x01},
        KeyCase{"del as backspace", "\x7f", 8, 0x0E}, KeyCase{"ctrl-h", "\x08", 8, 0x0E},
        KeyCase{"tab", "\t", 9, 0x0F}, KeyCase{"ctrl-a", "\x01", 1, 0x1E},
        KeyCase{"ctrl-c", "\x03", 3, 0x2E}, KeyCase{"ctrl-z", "\x1a", 26, 0x2C},
        KeyCase{"ctrl-j", "\n", 10, 0x24},
        // Alt arrives as Esc before the key.
        KeyCase{"alt-n", "\x1bn", 0, 49}, KeyCase{"alt-q", "\x1bq", 0, 16},
        KeyCase{"alt-Q", "\x1bQ", 0, 16}, KeyCase{"alt-1", "\x1b" "1", 0, 0x78},
        KeyCase{"alt-O alone", "\x1bO", 0, 0x18},
        // xterm / VT220 / rxvt / Linux console function keys.
        KeyCase{"f1 ss3", "\x1bOP", 0, 59}, KeyCase{"f4 ss3", "\x1bOS", 0, 62},
        KeyCase{"f1 vt220", "\x1b[11~", 0, 59}, KeyCase{"f5", "\x1b[15~", 0, 63},
        KeyCase{"f6", "\x1b[17~", 0, 64}, KeyCase{"f10", "\x1b[21~", 0, 68},
        KeyCase{"f1 linux", "\x1b[[A", 0, 59}, KeyCase{"f5 linux", "\x1b[[E", 0, 63},
        KeyCase{"shift-f1", "\x1b[1;2P", 0, 0x54}, KeyCase{"ctrl-f10", "\x1b[21;5~", 0, 0x67},
        KeyCase{"alt-f2", "\x1b[1;3Q", 0, 0x69}, KeyCase{"f11", "\x1b[23~", 0, 0x85},
        // Cursor block.
        KeyCase{"up", "\x1b[A", 0, 72}, KeyCase{"down", "\x1b[B", 0, 80},
        KeyCase{"right", "\x1b[C", 0, 77}, KeyCase{"left", "\x1b[D", 0, 75},
        KeyCase{"up app", "\x1bOA", 0, 72}, KeyCase{"home", "\x1b[H", 0, 71},
        KeyCase{"end", "\x1b[F", 0, 79}, KeyCase{"home vt", "\x1b[1~", 0, 71},
        KeyCase{"home rxvt", "\x1b[7~", 0, 71}, KeyCase{"end vt", "\x1b[4~", 0, 79},
        KeyCase{"ins", "\x1b[2~", 0, 82}, KeyCase{"del", "\x1b[3~", 0, 83},
        KeyCase{"pgup", "\x1b[5~", 0, 73}, KeyCase{"pgdn", "\x1b[6~", 0, 81},
        KeyCase{"ctrl-left", "\x1b[1;5D", 0, 0x73}, KeyCase{"ctrl-pgup", "\x1b[5;5~", 0, 0x84},
        KeyCase{"ctrl-right rxvt", "\x1bOc", 0, 0x74}, KeyCase{"shift-up rxvt", "\x1b[a", 0, 72},
        KeyCase{"ctrl-del rxvt", "\x1b[3^", 0, 0x93}, KeyCase{"alt-up", "\x1b[1;3A", 0, 0x98},
        KeyCase{"alt-up esc esc", "\x1b\x1b[A", 0, 0x98}, KeyCase{"shift-tab", "\x1b[Z", 0, 0x0F},
        KeyCase{"keypad 7 app", "\x1bOw", '7', 0x08},
        // Typed non-ASCII characters are their code page 437 codes.
        KeyCase{"e acute", "\xc3\xa9", 0x82, 0}, KeyCase{"box line", "\xe2\x94\x80", 0xC4, 0},
        KeyCase{"pound", "\xc2\xa3", 0x9C, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& p) {
      // Test names may hold only letters, digits and underscores, so "ctrl-h" becomes "ctrl_h".
      // Names in the table must still differ after that.
      std::string n = p.param.name;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(KeyDecoder, DropsWhatHasNoKey) {
  // Unknown sequences, answers to queries, wheel reports, characters outside code page 437.
  for (const char* bytes : {"\x1b[99~", "\x1b[?1;2c", "\x1b[I", "\x1b[<64;5;5M", "\xe2\x82\xac",
                            "\x1b[200~", "\x1b;"}) {
    // The message leaves out the leading Esc, so printing a failure does not send the sequence to
    // the terminal.
    EXPECT_TRUE(Decode(bytes).empty()) << bytes + 1;
  }
}

TEST(KeyDecoder, KeepsTheOrderOfManyKeysInOneRead) {
  // Ten bytes make six keys: each sequence has to end at its final letter, or the b or c after it
  // would be lost.
  std::vector<InputEvent> out = Decode("a\x1b[Ab\x1bOPc\r");
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].ch, 'a');
  EXPECT_EQ(out[1].scan, 72);
  EXPECT_EQ(out[2].ch, 'b');
  EXPECT_EQ(out[3].scan, 59);
  EXPECT_EQ(out[4].ch, 'c');
  EXPECT_EQ(out[5].ch, 13);
}

TEST(KeyDecoder, ALoneEscWaitsForTheRestThenIsEsc) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b", 100, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(d.Pending());
  // The time given to Feed is the base of the deadline, here 100 plus the wait.
  EXPECT_EQ(d.PendingDeadline(), 100 + kEscapeWaitMs);
  // Expire takes no time: the caller has to watch the deadline and call it once that has passed.
  d.Expire(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ch, 27);
  EXPECT_EQ(out[0].scan, 1);
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b", 0, out);
  d.Feed("[", 5, out);
  d.Feed("2", 10, out);
  EXPECT_EQ(d.PendingDeadline(), 10 + kEscapeWaitMs);  // each byte renews the wait
  // The pieces add up to Esc [ 2 1 ~, which is F10, scan 68.
  d.Feed("1~", 15, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].scan, 68);
  EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, EscThenEscAreTwoEscKeys) {
  // Followed by [A the same two bytes would be Alt-Up, so they are two Esc keys only when nothing
  // more comes.
  std::vector<InputEvent> out = Decode("\x1b\x1b");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].ch, 27);
  EXPECT_EQ(out[1].ch, 27);
}

TEST(KeyDecoder, EscBeforeAControlKeyIsEscThenThatKey) {
  // Enter after Esc is not turned into an Alt key, as a letter would be, so both keys come out.
  std::vector<InputEvent> out = Decode("\x1b\r");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].ch, 27);
  EXPECT_EQ(out[1].ch, 13);
}

TEST(KeyDecoder, AnUnfinishedSequenceIsDroppedWhenTimeRunsOut) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b[1;5", 0, out);
  d.Expire(out);
  EXPECT_TRUE(out.empty());
  // The dropped sequence must leave nothing behind, or this x would be taken as its end.
  d.Feed("x", 50, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ch, 'x');
}

TEST(KeyDecoder, AGarbledSequenceDoesNotSwallowTheKeysAfterIt) {
  // The control byte breaks off the sequence: Esc [ 1 2 is dropped, while the byte itself still
  // counts as Ctrl-A.
  std::vector<InputEvent> out = Decode("\x1b[12\x01z");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].ch, 1);
  EXPECT_EQ(out[1].ch, 'z');
}

TEST(KeyDecoder, AnOverlongSequenceIsDropped) {
  std::string junk = "\x1b[" + std::string(200, '1') + "~q";
  std::vector<InputEvent> out = Decode(junk);
  // Only the last key is checked, so some of the surplus digits may come out as keys.
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back().ch, 'q');
}

TEST(KeyDecoder, Utf8SplitAcrossReadsIsOneCharacter) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\xc3", 0, out);
  EXPECT_TRUE(out.empty());
  // 0xC3 0xBC is U+00FC: the first byte gives 3 shifted up by 6 bits, 0xC0, and the second adds
  // 0x3C.
  d.Feed("\xbc", 1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ch, 0x81);  // u diaeresis
}

TEST(KeyDecoder, InvalidUtf8IsDroppedAndWhatFollowsKept) {
  // 0xFF cannot begin a character, and 0xC3 needs a continuation byte that k is not. The k that
  // ends the bad character must then be read afresh as a key.
  std::vector<InputEvent> out = Decode("\xff\xc3k");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ch, 'k');
}

TEST(KeyDecoder, OutsideUtf8HighBytesAreLatin1) {
  std::vector<InputEvent> out = Decode("\xe9", false);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ch, 0x82);
}

// Positions count from zero, and left and right are the buttons held after the report, not the one
// it names.
struct MouseStep {
  std::string bytes;
  int col, row;
  bool left, right;
};

TEST(KeyDecoder, SgrMouseReportsFollowTheButtons) {
  const MouseStep steps[] = {
      {"\x1b[<35;10;5M", 9, 4, false, false},   // move, no button
      {"\x1b[<0;10;5M", 9, 4, true, false},     // left down
      {"\x1b[<32;12;6M", 11, 5, true, false},   // drag
      {"\x1b[<2;12;6M", 11, 5, true, true},     // right down too
      {"\x1b[<0;12;6m", 11, 5, false, true},    // left up
      {"\x1b[<2;1;1m", 0, 0, false, false},     // right up at the corner
      {"\x1b[<0;300;90M", 299, 89, true, false},  // beyond the PC screen: the host clamps
  };
  // One decoder serves all the steps because each report names a single button and the other is
  // remembered. Button 0 is left, 2 is right, 32 is added for movement, and a final m is a
  // release; so 2 pressed during a left drag gives both.
  KeyDecoder d;
  for (const MouseStep& s : steps) {
    std::vector<InputEvent> out;
    d.Feed(s.bytes, 0, out);
    ASSERT_EQ(out.size(), 1u) << s.bytes.substr(1);
    EXPECT_EQ(out[0].kind, InputEvent::Kind::Mouse);
    EXPECT_EQ(out[0].col, s.col) << s.bytes.substr(1);
    EXPECT_EQ(out[0].row, s.row) << s.bytes.substr(1);
    EXPECT_EQ(out[0].left, s.left) << s.bytes.substr(1);
    EXPECT_EQ(out[0].right, s.right) << s.bytes.substr(1);
  }
}

TEST(KeyDecoder, WheelLeavesTheButtonsAlone) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  // 65 is a wheel step. It gives no event and must not disturb the held left button, so three
  // reports make two events.
  d.Feed("\x1b[<0;3;3M\x1b[<65;3;3M\x1b[<0;3;3m", 0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].left);
  EXPECT_FALSE(out[1].left);
}

TEST(KeyDecoder, ARunOfMovesIsOneReportOfWhereItEnded) {
  std::vector<InputEvent> out =
      Decode("\x1b[<35;1;1M\x1b[<35;2;1M\x1b[<35;3;2M\x1b[<0;3;2M\x1b[<32;4;2M\x1b[<32;5;2M");
  // Moves are merged only while the buttons stay the same: three free moves, the press, then two
  // drags make three events. Each merged event has the last position, so the drag to column 5 ends
  // at col 4.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].col, 2);  // the moves without a button, merged
  EXPECT_EQ(out[0].row, 1);
  EXPECT_TRUE(out[1].left);  // the press keeps its own place
  EXPECT_EQ(out[1].col, 2);
  EXPECT_EQ(out[2].col, 4);  // the drag, merged
}

TEST(KeyDecoder, X10MouseReports) {
  // In this form button, column and row are one byte each with 32 added, and the cells count from
  // 1, so 7 and 3 become 6 and 2. Button 3 is a release that does not say of which button.
  std::vector<InputEvent> out = Decode(std::string("\x1b[M") + char(32 + 0) + char(32 + 7) +
                                       char(32 + 3) + "\x1b[M" + char(32 + 3) + char(32 + 7) +
                                       char(32 + 3));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].left);
  EXPECT_EQ(out[0].col, 6);
  EXPECT_EQ(out[0].row, 2);
  EXPECT_FALSE(out[1].left);
}

TEST(KeyDecoder, AMouseReportSplitAcrossReads) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  d.Feed("\x1b[<0;4", 0, out);
  EXPECT_TRUE(out.empty());
  // The cut falls inside a number: 4 and 0 must join to column 40, which is col 39.
  d.Feed("0;12M", 1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].col, 39);
  EXPECT_EQ(out[0].row, 11);
}

}  // namespace
}  // namespace host
