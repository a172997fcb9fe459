/*
 * Checks the decisions taken from a terminal's description: colour depth, use of the mouse, UTF-8
 * and whether the screen fits. Facts packs the name, the counts and the mouse-key flag into plain
 * values, so no real terminal is needed. The user's settings are passed separately, with nullptr
 * for a variable that is unset.
 */
#include "host/terminal_caps.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TerminalFacts Facts(const char* term, int colours, int pairs, bool kmous = false) {
  TerminalFacts f;
  f.term = term;
  f.colours = colours;
  f.pairs = pairs;
  f.hasMouseKey = kmous;
  return f;
}

// Colours and pairs must both suffice. Eight foregrounds on eight backgrounds take 64 pairs, so
// 8/64 gives Eight while 8/63 gives None.
TEST(TerminalCaps, ColourDepth) {
  struct {
    int colours, pairs;
    const char* noColor;
    ColourDepth want;
  } cases[] = {
      {256, 65536, nullptr, ColourDepth::Sixteen},
      {16, 256, nullptr, ColourDepth::Sixteen},
      {8, 64, nullptr, ColourDepth::Eight},
      {16, 64, nullptr, ColourDepth::Eight},  // too few pairs for sixteen foregrounds
      {8, 63, nullptr, ColourDepth::None},
      {-1, -1, nullptr, ColourDepth::None},
      {256, 65536, "1", ColourDepth::None},
      {256, 65536, "", ColourDepth::Sixteen},  // an empty NO_COLOR does not count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseColourDepth(Facts("xterm", c.colours, c.pairs), c.noColor), c.want)
        << c.colours << "/" << c.pairs << "/" << (c.noColor ? c.noColor : "unset");
  }
}

// Either a known terminal name or the kmous flag is enough. "stupid" guards the name match: it
// begins with "st" but is not the st terminal.
TEST(TerminalCaps, Mouse) {
  struct {
    const char* term;
    bool kmous;
    const char* setting;
    bool want;
  } cases[] = {
      {"xterm-256color", true, nullptr, true},
      {"xterm-256color", false, nullptr, true},
      {"screen.xterm-256color", false, nullptr, true},
      {"tmux-256color", false, nullptr, true},
      {"rxvt-unicode", false, nullptr, true},
      {"st-256color", false, nullptr, true},
      {"linux", false, nullptr, false},
      {"vt100", false, nullptr, false},
      {"stupid", false, nullptr, false},
      {"some-terminal", true, nullptr, true},
      {"xterm-256color", true, "off", false},
      {"xterm-256color", true, "OFF", false},
      {"xterm-256color", true, "0", false},
      {"xterm-256color", true, "on", true},
      {"linux", false, "on", false},  // only "off" is a choice; the rest is automatic
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseMouse(Facts(c.term, 8, 64, c.kmous), c.setting), c.want)
        << c.term << " kmous=" << c.kmous << " setting=" << (c.setting ? c.setting : "unset");
  }
}

TEST(TerminalCaps, Utf8Codeset) {
  EXPECT_TRUE(IsUtf8Codeset("UTF-8"));
  EXPECT_TRUE(IsUtf8Codeset("utf8"));
  EXPECT_FALSE(IsUtf8Codeset("ANSI_X3.4-1968"));
  EXPECT_FALSE(IsUtf8Codeset("ISO-8859-1"));
}

// Both dimensions must suffice; one column or one row short is already a refusal.
TEST(TerminalCaps, TheScreenNeedsEightyByTwentyFive) {
  EXPECT_TRUE(ScreenFits(80, 25));
  EXPECT_TRUE(ScreenFits(200, 60));
  EXPECT_FALSE(ScreenFits(79, 25));
  EXPECT_FALSE(ScreenFits(80, 24));
  EXPECT_EQ(EnlargeRequest(60, 20),
            "Please enlarge this terminal to at least 80 x 25 (it is now 60 x 20).");
}

TEST(TerminalCaps, TheRequestWrapsAtBlanksOnANarrowTerminal) {
  using V = std::vector<std::string>;
  EXPECT_EQ(WrapWords("Please enlarge this terminal", 40), V{"Please enlarge this terminal"});
  // "Please enlarge" takes 14 of the 15 columns, so "this" moves down and the blank at the break
  // is dropped.
  EXPECT_EQ(WrapWords("Please enlarge this terminal", 15), (V{"Please enlarge", "this terminal"}));
  // A word longer than the width is cut: six letters of "enlarge" fit and the "e" goes on a line
  // of its own.
  EXPECT_EQ(WrapWords("Please enlarge", 6), (V{"Please", "enlarg", "e"}));
  // A width of 0 is treated as 1, so the wrapping still gets ahead.
  EXPECT_EQ(WrapWords("ab cd", 0), (V{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace host
