/*
 * Scripts keystrokes into LineInput on a virtual PC and compares the returned string with the
 * characters, colours and cursor left on its screen. The keys are queued before the field starts,
 * and a script that ends without Enter leaves the call unfinished, which the run reports as false.
 * The editing keys are tried from a table with a new machine per row; the later tests cover the
 * limit, the waiting state and the masked echo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_pc.h"
#include "ui/line_input.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;
using namespace ui;

// A letter held with Ctrl arrives as its place in the alphabet, so Ctrl+S is 19 and Ctrl+Z is 26.
constexpr int kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kBs = 8, kCtrlS = 19, kCtrlZ = 26, kEscape = 27;
constexpr int kEnterKey = 13;
// A negative entry in a script is an extended key with that scan code.
constexpr int kUpArrow = -72, kF1 = -59, kDelete = -83;

// Kept apart from the gtest fixture so that the table test can build a new machine for each row.
struct Field {
  vpc::VirtualPc v;
  std::string result;
  bool returned = false;

  // Types into a field at column 10, row 5 in light cyan on magenta, between two markers.
  void Enter(const std::vector<int>& keys, size_t limit = 12, Echo echo = Echo::Plain) {
    // The sign picks the queue call: -72 goes out as extended key 72, while 13 goes out as a plain
    // key.
    for (int k : keys) k < 0 ? v.Ext(static_cast<uint8_t>(-k)) : v.Key(static_cast<uint8_t>(k));
    pc::Console& con = v.pc->console;
    WriteAt(*v.ui, 9, 5, "[");
    con.TextColor(LightCyan);
    con.TextBackground(Magenta);
    con.GotoXY(10, 5);
    // result is assigned when LineInput returns; if the keys run out first it stays empty and
    // returned is false.
    returned = v.Run([&] { result = LineInput(*v.ui, limit, echo); });
  }
};

struct LineInputTest : ::testing::Test, Field {};

// Meant for plain ASCII: where char is signed, a byte above 127 would turn negative here and be
// sent as an extended key. The row with such codes therefore lists them as ints.
std::vector<int> Text(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct KeyCase {
  const char* what;
  std::vector<int> keys;
  std::string line;
};

TEST(LineInput, EachKeyEditsTheLineAndTheScreenAlike) {
  // Erased characters stay recoverable up to the mark, the longest extent reached. In the
  // overwrite row ABCD shrinks to A, X replaces the B, and Ctrl+F brings back C and D, giving
  // AXCD.
  const std::vector<KeyCase> cases = {
      {"plain text", Text("A b.C"), "A b.C"},
      {"nothing typed", {}, ""},
      {"backspace takes the last character", Text("ABC") + std::vector{kBs}, "AB"},
      {"ctrl+s is backspace", Text("ABC") + std::vector{kCtrlS, kCtrlS}, "A"},
      {"backspace on an empty line", std::vector{kBs, kBs} + Text("X"), "X"},
      {"esc takes the whole line", Text("ABC") + std::vector{kEscape} + Text("D"), "D"},
      {"ctrl+a takes the whole line", Text("ABC") + std::vector{kCtrlA}, ""},
      {"ctrl+d brings back one", Text("ABC") + std::vector{kBs, kBs, kCtrlD}, "AB"},
      {"ctrl+f brings back all", Text("ABC") + std::vector{kBs, kBs, kCtrlF}, "ABC"},
      {"ctrl+d twice brings back two", Text("ABC") + std::vector{kEscape, kCtrlD, kCtrlD}, "AB"},
      {"ctrl+f after esc", Text("ABC") + std::vector{kEscape, kCtrlF}, "ABC"},
      {"ctrl+d at the mark does nothing", Text("AB") + std::vector{kCtrlD, kCtrlF}, "AB"},
      {"typing overwrites what was taken back",
       Text("ABCD") + std::vector{kBs, kBs, kBs} + Text("X") + std::vector{kCtrlF}, "AXCD"},
      {"the mark stays where the line was longest",
       Text("ABC") + std::vector{kBs} + Text("XY") + std::vector{kBs, kBs, kBs, kCtrlF}, "ABXY"},
      {"other control codes are ignored", Text("A") + std::vector{kCtrlZ, 9, 2, 10, 7} + Text("B"), "AB"},
      {"extended keys are ignored whole", Text("A") + std::vector{kUpArrow, kF1, kDelete} + Text("B"), "AB"},
      {"codes above 127 are characters", std::vector{0x81, 0xE1, 0xFF}, "\x81\xE1\xFF"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    // Enter is added here, so the rows hold just the editing keys.
    f.Enter(c.keys + std::vector{kEnterKey});
    ASSERT_TRUE(f.returned);
    EXPECT_EQ(f.result, c.line);
    // What is on the screen is the line, in the field's colours; what was erased is blank.
    EXPECT_EQ(f.v.Text(10, 5, 12), c.line + std::string(12 - c.line.size(), ' '));
    for (size_t i = 0; i < c.line.size(); ++i) EXPECT_EQ(f.v.Attr(10 + static_cast<int>(i), 5), A(LightCyan, Magenta));
    EXPECT_EQ(f.v.Char(9, 5), '[');  // erasing never reaches in front of the field
    // Enter echoes a new line.
    EXPECT_EQ(f.v.pc->console.WhereX(), 1);
    EXPECT_EQ(f.v.pc->console.WhereY(), 6);
  }
}

// Sixteen letters go in and twelve stay; the thirteenth cell must be blank, and no tone may sound.
TEST_F(LineInputTest, TypingStopsSilentlyAtTheLimit) {
  Enter(Text("ABCDEFGHIJKLMNOP") + std::vector{kEnterKey}, 12);
  ASSERT_TRUE(returned);
  EXPECT_EQ(result, "ABCDEFGHIJKL");
  EXPECT_EQ(v.Text(10, 5, 13), "ABCDEFGHIJKL ");
  EXPECT_TRUE(v.host.tones.empty());
}

// With a limit of 4: ABCD loses the D, X takes its place, Y is dropped, backspace leaves ABC, the
// first Ctrl+D restores X and the second finds nothing past the mark.
TEST_F(LineInputTest, AtTheLimitCharactersTakenBackCanBeReplacedAndRestored) {
  Enter(Text("ABCD") + std::vector{kBs} + Text("XY") + std::vector{kBs, kCtrlD, kCtrlD, kEnterKey}, 4);
  ASSERT_TRUE(returned);
  EXPECT_EQ(result, "ABCX");
}

TEST_F(LineInputTest, WaitsForEnterWithTheLineOnTheScreen) {
  Enter(Text("AB"));
  EXPECT_FALSE(returned);
  EXPECT_EQ(v.Text(10, 5, 3), "AB ");
  EXPECT_EQ(v.pc->video.cursorCol, 11);  // zero-based: column 12, after the B
  EXPECT_EQ(v.pc->video.cursorRow, 4);
}

// The line goes s3cr, s3, s3c, s3cr, s3c, s3ct!, so five asterisks must remain.
TEST_F(LineInputTest, AsterisksEchoEveryCharacterIncludingTheRestoredOnes) {
  Enter(Text("s3cr") + std::vector{kBs, kBs, kCtrlD, kCtrlF, kBs} + Text("t!") + std::vector{kEnterKey}, 12,
        Echo::Asterisks);
  ASSERT_TRUE(returned);
  EXPECT_EQ(result, "s3ct!");
  EXPECT_EQ(v.Text(10, 5, 6), "***** ");
  // Searches the whole screen for any one of the typed characters, so even a single letter echoed
  // in clear fails.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(v.Row(row).find_first_of("s3crt!"), std::string::npos) << row;
}

}  // namespace
