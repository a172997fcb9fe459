// The terminal host on its own, in a pseudo-terminal: the probe program draws every glyph
// and colour through it and reports each input event on its screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/colour_map.h"
#include "support/process_run.h"
#include "support/pty_terminal.h"

namespace e2e {

using support::Cell;
using support::DescribeModes;
using support::PtyTerminal;
using support::SameModes;
using support::ScreenModes;

namespace {

// Upper limit for one wait, so a step made of several waits may take several times as long.
constexpr int kTimeout = 3000;

// Builds the whole environment of the probe; entries in extra replace defaults of the same name.
// "NO_COLOR=1" matches no default and is appended, while "TERM=" removes TERM=xterm-256color and
// adds nothing. An entry needs its '=': without one npos + 1 wraps to 0, and the empty key matches
// all the defaults.
std::vector<std::string> Env(std::vector<std::string> extra = {}) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8",
                                  "HOME=/tmp"};
  for (const std::string& e : extra) {
    // The key keeps its '=', so "TERM=" cannot match a longer name that begins with TERM.
    std::string key = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& v) { return v.rfind(key, 0) == 0; });
    if (e.back() != '=') {
      env.push_back(e);  // "NAME=" alone leaves NAME unset
    }
  }
  return env;
}

class HostProbe : public ::testing::Test {
 protected:
  // Pass a null ready for a probe that is expected to end by itself. A failed ASSERT in here
  // returns from Run, not from the test. events_ is not reset, so a test that calls Run again must
  // not have counted events before.
  void Run(std::vector<std::string> extraEnv = {}, int cols = 80, int rows = 25,
           const char* ready = "mode=", bool quiet = false) {
    term_ = std::make_unique<PtyTerminal>(cols, rows);
    std::string error;
    std::vector<std::string> argv = {VELMORE_HOST_PROBE};
    if (quiet) argv.push_back("--quiet");
    ASSERT_TRUE(term_->Start(argv, Env(extraEnv), "/", error)) << error;
    if (ready != nullptr) {
      // The text can show up while the rest of the screen is still being drawn; the wait for input
      // that follows marks the end of the drawing.
      ASSERT_TRUE(term_->WaitForText(ready, kTimeout)) << term_->Dump();
      ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
    } else {
      term_->Settle(50, kTimeout);
    }
  }
  // The PC screen stands centred on a larger terminal.
  int Left() const { return (term_->Cols() - 80) / 2; }
  // The halves are rounded down: 100 x 30 has 5 rows to spare and gives Top 2.
  int Top() const { return (term_->Rows() - 25) / 2; }
  // The probe reports on row 20 of the PC screen; 16 columns hold the longest report expected
  // here, "mouse 79 24 --", with blanks to spare.
  std::string Event() const { return term_->Text(Left(), Top() + 20, 16); }
  // Sends the bytes and waits for the probe to count one more event.
  std::string SendOne(const std::string& bytes) {
    // Counted before sending, because the probe shows the total: the first call waits for
    // "events=1". Keys sent through term_->Send must not make an event the probe counts, or later
    // calls would wait for the wrong number.
    ++events_;
    term_->Send(bytes);
    std::string want = "events=" + std::to_string(events_);
    // On failure substr(1) keeps a leading escape byte out of the message. A one-byte key leaves
    // an empty string there; empty bytes would throw.
    EXPECT_TRUE(term_->WaitForText(want, kTimeout)) << "no event for " << bytes.substr(1);
    EXPECT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
    std::string e = Event();
    while (!e.empty() && e.back() == ' ') e.pop_back();
    return e;
  }
  // Call it after WaitExit has returned, since until then the probe may still be restoring modes
  // and screen.
  void ExpectGivenBack() {
    EXPECT_TRUE(SameModes(term_->Modes(), term_->ModesBefore()))
        << "before: " << DescribeModes(term_->ModesBefore())
        << "\nafter:  " << DescribeModes(term_->Modes());
    EXPECT_EQ(term_->Screen(), ScreenModes{});  // main screen, cursor shown, no mouse reports
  }
  std::unique_ptr<PtyTerminal> term_;
  int events_ = 0;
};

// The table has 32 codes to a row and starts on row 2: code 213 is 6 * 32 + 21, so it stands at
// column 21, row 8. Later tests look glyphs up by the same sum.
TEST_F(HostProbe, ShowsEveryCodePage437Glyph) {
  Run();
  for (int code = 0; code < 256; ++code) {
    // Codes 0 and 255 are blank in code page 437, and both read back as a space.
    int want = code == 0 || code == 255 ? ' ' : code;
    EXPECT_EQ(term_->Cp437At(code % 32, 2 + code / 32), want) << "code " << code;
  }
}

// The foreground picks the column and the background the row from 11 on, with a blinking copy 20
// columns to the right. Foreground 14 on background 1 is the letter O at (14, 12) and again at
// (34, 12).
TEST_F(HostProbe, ShowsSixteenForegroundsOnEightBackgroundsAndBlink) {
  Run();
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
      Cell c = term_->CellAt(fg, 11 + bg);
      Cell blinking = term_->CellAt(20 + fg, 11 + bg);
      // The PC numbers blue 1 and red 4 and ANSI has them the other way round, so PC numbers are
      // converted before comparing.
      EXPECT_EQ(c.bg, host::AnsiColour(bg));
      EXPECT_FALSE(c.blink);
      EXPECT_TRUE(blinking.blink);
      EXPECT_EQ(blinking.bg, c.bg);
      if (fg == bg) {
        EXPECT_EQ(c.text, " ");  // a glyph in its own background colour cannot be seen
      } else {
        EXPECT_EQ(c.text, std::string(1, static_cast<char>('A' + fg)));
        EXPECT_EQ(c.fg, host::AnsiColour(fg));
        // With 256 colours the bright ones have numbers of their own, so bold must stay off.
        EXPECT_FALSE(c.bold);
        EXPECT_EQ(blinking.fg, c.fg);
      }
    }
  }
}

// TERM=xterm has eight colours, so the intensity bit has to travel as bold: foreground 12 becomes
// colour 12 & 7 = 4 with bold set. The loop starts at 1 because 0 is black on black and draws a
// blank.
TEST_F(HostProbe, EightColourTerminalsBrightenThroughBold) {
  Run({"TERM=xterm"});
  for (int fg = 1; fg < 16; ++fg) {
    Cell c = term_->CellAt(fg, 11);
    EXPECT_EQ(c.fg, host::AnsiColour(fg & 7)) << fg;
    EXPECT_EQ(c.bold, fg >= 8) << fg;
    EXPECT_EQ(c.bg, 0);
  }
  // 8 & 7 is 0, the same number as the background, yet the letter must be drawn, unlike that of
  // foreground 0.
  Cell darkGrey = term_->CellAt(8, 11);  // dark grey on black is still seen
  EXPECT_EQ(darkGrey.text, "I");
}

TEST_F(HostProbe, WithoutColourUsesMonochromeAttributes) {
  Run({"NO_COLOR=1"}, 80, 25, "mode=7");
  // Column and row follow the colour table: (0, 18) is foreground 0 on background 7, and (4, 13)
  // is foreground 4 on background 2.
  struct { int col, row; bool bold, underline, reverse; const char* text; } cells[] = {
      {7, 11, false, false, false, "H"},  // light grey on black: normal
      {15, 11, true, false, false, "P"},  // white: intense
      {1, 11, false, true, false, "B"},   // blue on black: underlined
      {9, 11, true, true, false, "J"},
      {0, 18, false, false, true, "A"},   // black on light grey: reverse
      {0, 11, false, false, false, " "},  // black on black: invisible
      {4, 13, false, false, false, "E"},  // other colours: plain
  };
  for (const auto& w : cells) {
    Cell c = term_->CellAt(w.col, w.row);
    SCOPED_TRACE(testing::Message() << w.col << "," << w.row);
    EXPECT_EQ(c.text, w.text);
    EXPECT_EQ(c.bold, w.bold);
    EXPECT_EQ(c.underline, w.underline);
    EXPECT_EQ(c.reverse, w.reverse);
    // Both colours read -1 here, while mode 7 on a colour terminal gives 7 and 0 in the next test.
    EXPECT_EQ(c.fg, -1);
    EXPECT_EQ(c.bg, -1);
  }
  // Column 21 is the blinking copy of column 1.
  EXPECT_TRUE(term_->CellAt(21, 11).blink);
}

TEST_F(HostProbe, ModeSevenOnAColourTerminalIsMonochrome) {
  Run();
  // Sent without SendOne, because the new mode text is what shows that the key was handled.
  term_->Send("m");
  ASSERT_TRUE(term_->WaitForText("mode=7", kTimeout));
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  Cell underline = term_->CellAt(1, 11);
  EXPECT_TRUE(underline.underline);
  // Attribute 1 is blue in a colour mode; in mode 7 it turns into underlined light grey on black.
  EXPECT_EQ(underline.fg, 7);
  EXPECT_EQ(underline.bg, 0);
  EXPECT_TRUE(term_->CellAt(0, 18).reverse);
}

TEST_F(HostProbe, OutsideUtf8UsesLineDrawingAndAscii) {
  Run({"LANG=C", "LC_ALL=C"});
  EXPECT_EQ(term_->Cp437At(213 % 32, 2 + 213 / 32), 218);  // the corner, in single lines
  EXPECT_EQ(term_->Cp437At(205 % 32, 2 + 205 / 32), 196);
  EXPECT_EQ(term_->Cp437At(179 % 32, 2 + 179 / 32), 179);
  EXPECT_EQ(term_->Cp437At(0x82 % 32, 2 + 0x82 / 32), 'e');
  EXPECT_EQ(term_->Cp437At('A' % 32, 2 + 'A' / 32), 'A');
}

// The event text holds the character code and then the scan code, both in hex.
struct KeyCase {
  std::string bytes;
  const char* event;
};

// Keys without a character have 00 in the first place, such as the up arrow (00 48) and Alt+N (00
// 31). The two UTF-8 bytes of the last case must make one event, with the code page 437 character
// 82.
TEST_F(HostProbe, KeysArriveAsBiosPairs) {
  Run();
  const KeyCase cases[] = {
      {"a", "key 61 1E"},         {"\r", "key 0D 1C"},        // Enter is not turned into LF
      {"\x03", "key 03 2E"},      {"\x1a", "key 1A 2C"},      // Ctrl+C and Ctrl+Z are keys
      {"\x13", "key 13 1F"},      {"\x11", "key 11 10"},      // so are Ctrl+S and Ctrl+Q
      {"\x7f", "key 08 0E"},      {"\x1b[A", "key 00 48"},
      {"\x1bOP", "key 00 3B"},    {"\x1b[21~", "key 00 44"},
      {"\x1bn", "key 00 31"},     {"\xc3\xa9", "key 82 00"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(SendOne(c.bytes), c.event) << c.bytes.substr(1);
}

// Esc also begins the sequences of other keys, so the host has to decide that nothing follows.
// Were it held, the x would arrive as Alt+X with character 00 instead of 78.
TEST_F(HostProbe, ALoneEscIsEscAndNotHeldForTheNextKey) {
  Run();
  EXPECT_EQ(SendOne("\x1b"), "key 1B 01");
  EXPECT_EQ(SendOne("x"), "key 78 2D");
}

TEST_F(HostProbe, MouseReportsAndThePointer) {
  Run();
  ASSERT_TRUE(term_->ScreenContains("mouse=1"));
  EXPECT_EQ(term_->Screen().mouse, 3);  // any motion
  EXPECT_TRUE(term_->Screen().mouseSgr);
  // In SGR reports 35 is motion with no button down and 0 the left button; a final M is a press or
  // motion, a final m a release. Positions count from 1, so 11;6 is cell (10, 5).
  EXPECT_EQ(SendOne("\x1b[<35;11;6M"), "mouse 10 5 --");
  EXPECT_EQ(SendOne("\x1b[<0;11;6M"), "mouse 10 5 L-");
  EXPECT_EQ(SendOne("\x1b[<0;11;6m"), "mouse 10 5 --");
  SendOne("p");  // show the pointer where the mouse is
  Cell under = term_->CellAt(10, 5);
  EXPECT_EQ(under.fg, 0);  // light grey on black, swapped
  EXPECT_EQ(under.bg, 7);
  // Cell (10, 5) lies in the glyph table: (5 - 2) * 32 + 10 = 106.
  EXPECT_EQ(term_->Cp437At(10, 5), 106);  // the glyph stays
  SendOne("\x1b[<35;31;6M");
  // Moving on must put the old cell's colours back, or the pointer would leave a trail.
  EXPECT_EQ(term_->CellAt(10, 5).bg, 0);
  EXPECT_EQ(term_->CellAt(30, 5).bg, 7);
}

// With Left 10 and Top 2, the report 95;28 works out as PC cell (84, 25), which is held to the
// last column and row.
TEST_F(HostProbe, MouseBeyondThePcScreenStaysOnItsEdge) {
  Run({}, 100, 30);
  EXPECT_EQ(SendOne("\x1b[<35;95;28M"), "mouse 79 24 --");
}

TEST_F(HostProbe, MouseCanBeSwitchedOffAndIsOffWhereTheTerminalHasNone) {
  for (std::vector<std::string> env : {std::vector<std::string>{"VELMORE_MOUSE=off"},
                                       std::vector<std::string>{"TERM=vt100"}}) {
    Run(env);
    EXPECT_TRUE(term_->ScreenContains("mouse=0")) << env[0];
    EXPECT_EQ(term_->Screen().mouse, 0) << env[0];
    // The probe is ended before the next round, where Run replaces the terminal object.
    term_->Send("q");
    ASSERT_TRUE(term_->WaitExit(kTimeout).has_value());
  }
}

// The key c switches the cursor on and off; at 80 x 25 the PC screen has no offset, so its cell is
// the terminal's cell.
TEST_F(HostProbe, TheCursorFollowsTheBiosCursor) {
  Run();
  EXPECT_FALSE(term_->Screen().cursorVisible);
  SendOne("c");
  EXPECT_TRUE(term_->Screen().cursorVisible);
  EXPECT_EQ(term_->CursorCol(), 10);
  EXPECT_EQ(term_->CursorRow(), 23);
  SendOne("c");
  EXPECT_FALSE(term_->Screen().cursorVisible);
}

TEST_F(HostProbe, AWaitWithADeadlineReturnsAtIt) {
  Run();
  SendOne("w");
  // got= is the last field of the result line, so both times have been printed once it shows.
  ASSERT_TRUE(term_->WaitForText("got=", kTimeout)) << term_->Dump();
  int wait0 = -1, wait300 = -1;
  size_t got = 99;
  ASSERT_EQ(std::sscanf(term_->RowText(23).c_str(), "wait0=%d wait300=%d got=%zu", &wait0,
                        &wait300, &got),
            3);
  EXPECT_LE(wait0, 5);  // a deadline already reached: a look, no wait
  EXPECT_GE(wait300, 300);
  // Well above 300, to leave a loaded machine room, but low enough to catch a wait that misses its
  // deadline.
  EXPECT_LT(wait300, 1000);
  EXPECT_EQ(got, 0u);
}

TEST_F(HostProbe, BellAndToneAreOneTerminalBellEach) {
  Run();
  SendOne("b");
  EXPECT_EQ(term_->Bells(), 1);
  SendOne("t");
  EXPECT_EQ(term_->Bells(), 2);
}

// The lambda counts the bytes a key causes. The key r must cost none, both before and after a
// change, and x turns the A at (40, 22) into B, for which a cursor move, colours and one letter
// fit in 32 bytes.
TEST_F(HostProbe, OnlyWhatChangedIsSent) {
  Run({}, 80, 25, "mode=", true);  // events are not shown, so a key changes nothing itself
  auto bytesFor = [&](const char* key) {
    size_t before = term_->Output().size();
    term_->Send(key);
    EXPECT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
    return term_->Output().size() - before;
  };
  EXPECT_EQ(bytesFor("r"), 0u);
  EXPECT_LT(bytesFor("x"), 32u);
  EXPECT_EQ(term_->Text(40, 22, 1), "B");
  EXPECT_EQ(bytesFor("r"), 0u);
}

TEST_F(HostProbe, ExitGivesTheTerminalBack) {
  Run();
  // These two make sure there is something to give back; without them the comparison at the end
  // could pass on a terminal that was never changed.
  ASSERT_TRUE(term_->Screen().altScreen);
  ASSERT_FALSE(SameModes(term_->Modes(), term_->ModesBefore()));
  term_->Send("q");
  auto st = term_->WaitExit(kTimeout);
  ASSERT_TRUE(st.has_value());
  EXPECT_TRUE(WIFEXITED(*st));
  EXPECT_EQ(WEXITSTATUS(*st), 0);
  ExpectGivenBack();
}

TEST_F(HostProbe, AFatalErrorGivesTheTerminalBackBeforeTheMessage) {
  Run();
  term_->Send("f");
  auto st = term_->WaitExit(kTimeout);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(WEXITSTATUS(*st), 3);
  ExpectGivenBack();
  // A message written on the alternate screen would vanish with it, so finding it here shows that
  // the main screen came back first.
  EXPECT_TRUE(term_->ScreenContains("probe: a fatal error")) << term_->Dump();
}

class HostProbeSignal : public HostProbe, public ::testing::WithParamInterface<int> {};

// The parent must see death by the signal itself: a clean-up followed by an ordinary exit would
// fail WIFSIGNALED.
TEST_P(HostProbeSignal, EndsByTheSignalAndGivesTheTerminalBack) {
  Run();
  term_->Signal(GetParam());
  auto st = term_->WaitExit(kTimeout);
  ASSERT_TRUE(st.has_value());
  ASSERT_TRUE(WIFSIGNALED(*st));
  EXPECT_EQ(WTERMSIG(*st), GetParam());
  ExpectGivenBack();
}

// Those whose default action ends the process and dumps no core.
INSTANTIATE_TEST_SUITE_P(Signals, HostProbeSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT,
                                           SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& p) {
                           // Real-time signals have no abbreviation and give null, so they are
                           // named by number, as in "RT64"; test names must be unique and not
                           // empty.
                           const char* name = sigabbrev_np(p.param);
                           return name ? std::string(name) : "RT" + std::to_string(p.param);
                         });

TEST_F(HostProbe, SigpipeIsIgnored) {
  Run();
  term_->Signal(SIGPIPE);
  // This wait is meant to run out, so it is kept short; the key below then shows that the probe
  // still answers.
  EXPECT_FALSE(term_->WaitExit(200).has_value());
  EXPECT_TRUE(term_->Screen().altScreen);
  EXPECT_EQ(SendOne("a"), "key 61 1E");
  term_->Send("q");
  auto st = term_->WaitExit(kTimeout);
  ASSERT_TRUE(st.has_value());
  EXPECT_TRUE(WIFEXITED(*st));
  ExpectGivenBack();
}

TEST_F(HostProbe, WithoutAnAlternateScreenASignalLeavesTheCursorOnTheLastLine) {
  Run({"TERM=vt100"});  // no alternate screen, and padding in its cursor motion
  // Marks where the closing output starts, so the search below skips what was drawn earlier.
  size_t before = term_->Output().size();
  term_->Signal(SIGTERM);
  ASSERT_TRUE(term_->WaitExit(kTimeout).has_value());
  // "$<" opens a padding note in a terminfo string; it has to be worked out by the sender and must
  // not reach the terminal as text.
  EXPECT_EQ(term_->Output().find("$<", before), std::string::npos);
  EXPECT_EQ(term_->CursorRow(), 24);
  EXPECT_EQ(term_->CursorCol(), 0);
  EXPECT_TRUE(SameModes(term_->Modes(), term_->ModesBefore()));
}

TEST_F(HostProbe, AStopThatCannotHappenLeavesTheProgramRunningOnItsTerminal) {
  // The probe leads its own session, so the kernel drops the stop: the terminal is given
  // back for it, then taken again.
  Run();
  size_t before = term_->Output().size();
  term_->Signal(SIGTSTP);
  // The output history is searched because the main screen may show too briefly to be caught by
  // looking at the current state. Finding the switch first also keeps the next wait from passing
  // on the old alternate screen.
  ASSERT_TRUE(term_->WaitUntil(
      [&] { return term_->Output().find("\x1b[?1049l", before) != std::string::npos; }, kTimeout));
  ASSERT_TRUE(term_->WaitUntil([&] { return term_->Screen().altScreen; }, kTimeout));
  ASSERT_TRUE(term_->WaitForText("mode=3", kTimeout)) << term_->Dump();
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  EXPECT_FALSE(SameModes(term_->Modes(), term_->ModesBefore()));
  EXPECT_EQ(term_->Cp437At(213 % 32, 2 + 213 / 32), 213);
  EXPECT_EQ(SendOne("\x03"), "key 03 2E");  // raw again
}

TEST_F(HostProbe, AfterAStopTheScreenIsDrawnAgain) {
  Run();
  // SIGSTOP cannot be caught, so the host gets no chance to prepare and must repair the screen
  // after SIGCONT.
  term_->Signal(SIGSTOP);
  int st = 0;
  // Returns once the probe has really stopped, so nothing it draws can land after the clearing
  // below.
  ASSERT_EQ(waitpid(term_->Pid(), &st, WUNTRACED), term_->Pid());
  ASSERT_TRUE(WIFSTOPPED(st));
  term_->WriteToScreen("\x1b[2J");  // someone else used the terminal meanwhile
  ASSERT_FALSE(term_->ScreenContains("mode=3"));
  term_->Signal(SIGCONT);
  ASSERT_TRUE(term_->WaitForText("mode=3", kTimeout)) << term_->Dump();
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  EXPECT_EQ(term_->Cp437At(213 % 32, 2 + 213 / 32), 213);
  EXPECT_EQ(term_->CellAt(15, 12).bg, host::AnsiColour(1));
  EXPECT_EQ(SendOne("a"), "key 61 1E");
}

TEST_F(HostProbe, ASmallTerminalAsksToBeEnlargedAndDropsWhatIsTypedMeanwhile) {
  Run();
  term_->Resize(75, 20);
  ASSERT_TRUE(term_->WaitForText(
      "Please enlarge this terminal to at least 80 x 25 (it is now 75 x 20).", kTimeout))
      << term_->Dump();
  EXPECT_FALSE(term_->ScreenContains("mode=3"));
  // Not SendOne: no event may come of this key, and events_ has to stay at 0 so that the b below
  // is awaited as "events=1".
  term_->Send("a");
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  EXPECT_FALSE(term_->ScreenContains("events=1"));
  term_->Resize(90, 30);
  ASSERT_TRUE(term_->WaitForText("mode=3", kTimeout)) << term_->Dump();
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  // The key typed unseen never comes; the next one does.
  EXPECT_FALSE(term_->ScreenContains("events=1")) << term_->Dump();
  EXPECT_EQ(SendOne("b").substr(0, 9), "key 62 30");
  EXPECT_FALSE(term_->ScreenContains("Please enlarge"));
  // At 90 x 30 the offsets are Left 5 and Top 2.
  EXPECT_EQ(term_->Cp437At(Left() + 213 % 32, Top() + 2 + 213 / 32), 213);
}

TEST_F(HostProbe, ALargerTerminalShowsThePcScreenCentredAndClicksLandOnItsCells) {
  Run({}, 100, 31);  // 10 columns and 3 rows to spare on each side
  ASSERT_EQ(Left(), 10);
  ASSERT_EQ(Top(), 3);
  EXPECT_EQ(term_->Text(10, 3, 13), "mode=3 mouse=");
  // The row above and the columns to the left of the PC screen must be blank.
  EXPECT_EQ(term_->RowText(2), std::string(100, ' '));
  EXPECT_EQ(term_->Text(0, 3, 10), std::string(10, ' '));
  for (int code = 1; code < 255; ++code)
    EXPECT_EQ(term_->Cp437At(10 + code % 32, 3 + 2 + code / 32), code) << code;
  Cell blue = term_->CellAt(10 + 15, 3 + 12);  // white on blue
  EXPECT_EQ(blue.fg, host::AnsiColour(15));
  EXPECT_EQ(blue.bg, host::AnsiColour(1));
  Cell yellow = term_->CellAt(10 + 40, 3 + 22);
  EXPECT_EQ(yellow.text, "A");
  EXPECT_EQ(yellow.fg, host::AnsiColour(14));
  EXPECT_EQ(yellow.bg, host::AnsiColour(1));
  // SGR reports count from 1: terminal cell (20, 8) is the PC's (10, 5).
  EXPECT_EQ(SendOne("\x1b[<0;21;9M"), "mouse 10 5 L-");
  EXPECT_EQ(SendOne("\x1b[<0;21;9m"), "mouse 10 5 --");
  // Terminal cell (10, 3) is the PC screen's top left corner.
  EXPECT_EQ(SendOne("\x1b[<35;11;4M"), "mouse 0 0 --");
  SendOne("p");  // the pointer shows on the cell the mouse is on
  EXPECT_EQ(term_->CellAt(10, 3).bg, 7);
  SendOne("c");  // and the cursor stands on the BIOS cursor's cell
  EXPECT_TRUE(term_->Screen().cursorVisible);
  EXPECT_EQ(term_->CursorCol(), 10 + 10);
  EXPECT_EQ(term_->CursorRow(), 3 + 23);

  term_->Resize(120, 40);  // centred anew, nothing left where it stood
  // The offsets are now (120 - 80) / 2 = 20 and (40 - 25) / 2 = 7. The text is awaited at that
  // exact place because "mode=3" already stands at the old one.
  ASSERT_TRUE(term_->WaitUntil([&] { return term_->Text(20, 7, 6) == "mode=3"; }, kTimeout))
      << term_->Dump();
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  EXPECT_EQ(term_->Text(10, 3, 10), std::string(10, ' '));
  EXPECT_EQ(term_->Cp437At(20 + 213 % 32, 7 + 2 + 213 / 32), 213);
  EXPECT_EQ(term_->CursorCol(), 20 + 10);
  EXPECT_EQ(term_->CursorRow(), 7 + 23);
  // 31 - 1 - 20 = 10 and 13 - 1 - 7 = 5: the same PC cell as before, through the new offsets.
  EXPECT_EQ(SendOne("\x1b[<0;31;13M"), "mouse 10 5 L-");
}

TEST_F(HostProbe, StartedTooSmallItAsksAtOnce) {
  Run({}, 40, 10, "Please enlarge this terminal to");
  // "Please enlarge this terminal to at least" is exactly 40 characters and fills the first row.
  EXPECT_EQ(term_->RowText(1).substr(0, 28), "80 x 25 (it is now 40 x 10).");  // wrapped at a blank
  term_->Resize(80, 25);
  ASSERT_TRUE(term_->WaitForText("mode=3", kTimeout)) << term_->Dump();
}

// The message is a part of the text that must be on the screen after the probe has ended.
struct OpenFailure {
  std::vector<std::string> env;
  const char* message;
};

TEST_F(HostProbe, AnUnusableTerminalTypeFailsClearly) {
  const OpenFailure cases[] = {
      {{"TERM=dumb"}, "TERM=dumb cannot place the cursor"},
      {{"TERM=no-such-terminal"}, "TERM=no-such-terminal is not a known terminal type"},
      {{"TERM="}, "TERM is not set"},
  };
  for (const OpenFailure& c : cases) {
    // No ready text, since the probe gives up before it draws its screen. Each case gets a fresh
    // terminal.
    Run(c.env, 80, 25, nullptr);
    auto st = term_->WaitExit(kTimeout);
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(WEXITSTATUS(*st), 1);
    EXPECT_TRUE(term_->ScreenContains(c.message)) << term_->Dump();
    EXPECT_TRUE(SameModes(term_->Modes(), term_->ModesBefore()));
  }
}

// Uses no fixture, because the point is to run without a pseudo-terminal.
TEST(HostProbeNoTerminal, FailsClearlyWithoutATerminal) {
  support::ProcessOptions opt;
  opt.pipeInput = false;
  // Puts the error text into r.out, where it is looked for below.
  opt.errToOut = true;
  support::StartedProcess run = support::StartProcess({VELMORE_HOST_PROBE}, {"TERM=xterm"}, opt);
  ASSERT_GT(run.pid, 0);
  const support::ProcessResult r = support::FinishProcess(run);
  const std::string& text = r.out;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(text.find("must be a terminal"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
