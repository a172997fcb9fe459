/*
 * Follows the program from its title screen to its closing screen on a virtual PC with scripted
 * input and a simulated clock. StartUp runs before the screens because it sets the video mode and
 * mouse state they depend on. Run returns false when the script ends while the code still waits
 * for input, and this is used to look at a screen in mid-prompt. Pictures that are wiped before
 * the code returns are searched for in the recorded frames instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"
#include "app/title_texts.h"
#include "pc/dos.h"
#include "support/expect_frame.h"
#include "support/virtual_pc.h"

namespace {

using vpc::A;

// Column where a centred line starts: (80 - length) div 2 blanks before it.
int CentreCol(std::string_view s) { return static_cast<int>((80 - s.size()) / 2) + 1; }

TEST(TitleScreen, NoticeLinesAreCentredAndThePromptWaitsOnRow24) {
  vpc::VirtualPc v;
  // No key is scripted, so TitleScreen is still waiting at its prompt and the screen is checked as
  // it stands there.
  EXPECT_FALSE(v.Run([&] {
    app::StartUp(*v.app);
    app::TitleScreen(*v.app);
  }));
  for (size_t i = 0; i < app::kTitleLines.size(); ++i) {
    std::string_view line = app::kTitleLines[i];
    int row = static_cast<int>(i) + 1;
    if (line.empty()) {
      EXPECT_EQ(v.Row(row), std::string(80, ' ')) << row;
      continue;
    }
    // The first line has 33 characters: (80 - 33) / 2 gives 23 blanks, so it starts in column 24.
    int col = CentreCol(line);
    EXPECT_EQ(v.Text(col, row, static_cast<int>(line.size())), line) << row;
    EXPECT_EQ(v.Char(col - 1, row), ' ');
    EXPECT_EQ(v.Attr(col, row), A(11, 0)) << row;
  }
  EXPECT_EQ(v.Text(24, 1, 33), "**** THE ZIP VELMORANTE V3.3 ****");
  EXPECT_EQ(v.Text(26, 24, 31), "PRESS Any Key To Continue . . .");
  EXPECT_EQ(v.Attr(26, 24), A(14, 0));
  EXPECT_FALSE(v.pc->video.CursorVisible());
}

TEST(TitleScreen, OddLengthLineHasTheExtraBlankOnTheRight) {
  for (std::string_view line : app::kTitleLines) {
    if (line.size() % 2 == 1) {
      // For 33 characters, 47 blanks are left: 23 go before the line and 24 after it. The first
      // odd line found is enough.
      EXPECT_EQ(CentreCol(line) - 1, static_cast<int>((80 - line.size() - 1) / 2));
      return;
    }
  }
  GTEST_SKIP() << "no line of odd length";
}

struct AfterKeyCase {
  const char* name;
  int mode;
  bool mouse;
  const char* mouseLine;  // nullptr: nothing on row 16
};

// Each case is a video mode with or without a mouse, and the text that row 16 must then show.
class TitleAfterKey : public ::testing::TestWithParam<AfterKeyCase> {};

TEST_P(TitleAfterKey, ShowsTheMouseLineAndTheTrademarkBox) {
  const AfterKeyCase& c = GetParam();
  vpc::VirtualPc v(vpc::Options{.mode = c.mode, .mouse = c.mouse});
  v.Key('k');
  ASSERT_TRUE(v.Run([&] {
    app::StartUp(*v.app);
    app::TitleScreen(*v.app);
  }));
  EXPECT_EQ(v.ui->VideoMode, c.mode);
  // A mouse that is present still counts as unused in mode 7, which is why the monochrome case has
  // one.
  EXPECT_EQ(v.ui->MouseInUse, c.mouse && c.mode == 3);
  EXPECT_EQ(v.host.mouseReported, v.ui->MouseInUse);  // the terminal reports only a mouse in use
  // Lines 1 to 14 stay; 15 to 22 and the prompt are gone.
  EXPECT_EQ(v.Text(24, 1, 33), "**** THE ZIP VELMORANTE V3.3 ****");
  EXPECT_EQ(v.Text(5, 15, 71), std::string(71, ' '));
  EXPECT_EQ(v.Text(5, 24, 71), std::string(71, ' '));
  if (c.mouseLine) {
    EXPECT_EQ(v.Text(25, 16, static_cast<int>(std::string_view(c.mouseLine).size())), c.mouseLine);
    EXPECT_EQ(v.Attr(25, 16), A(15, 0));
  } else {
    EXPECT_EQ(v.Text(5, 16, 71), std::string(71, ' '));
  }
  // Outer frame white on light grey, inner frame and text white on red.
  vpc::ExpectFrame(v, {4, 18, 76, 23});
  EXPECT_EQ(v.Attr(4, 18), A(15, 7));
  EXPECT_EQ(v.Attr(40, 23), A(15, 7));
  vpc::ExpectFrame(v, {5, 19, 75, 22});
  EXPECT_EQ(v.Attr(5, 19), A(15, 4));
  EXPECT_EQ(v.Attr(40, 20), A(15, 4));
  EXPECT_EQ(v.Text(17, 20, 47), "PKZIP(tm), PKUNZIP, PKSFX(R)  are Trademarks of");
  EXPECT_EQ(v.Text(9, 21, static_cast<int>(app::kTrademarkAddress.size())), app::kTrademarkAddress);
  EXPECT_EQ(v.Attr(9, 21), A(15, 4));
  // Column 3 lies just left of the outer frame, so the box must not spill over its edge.
  EXPECT_EQ(v.Char(3, 20), ' ');
  // The key that ended the prompt is still waiting.
  EXPECT_TRUE(v.pc->console.KeyPressed());
}

INSTANTIATE_TEST_SUITE_P(Modes, TitleAfterKey,
                         ::testing::Values(AfterKeyCase{"ColourWithMouse", 3, true, "MS COMPATIBLE MOUSE  -DETECTED!-"},
                                           AfterKeyCase{"ColourNoMouse", 3, false, "MS COMPATIBLE MOUSE NOT DETECTED!"},
                                           AfterKeyCase{"Monochrome", 7, true, nullptr}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TitleScreen, WaitsThreeSecondsAfterTheKeyAndNoPauseAfterAClick) {
  vpc::VirtualPc v;
  v.MouseAt(10, 10, true);  // a click ends the prompt before the main menu was drawn
  ASSERT_TRUE(v.Run([&] { app::StartUp(*v.app); }));
  // The clock is read after StartUp, so only the title screen's own time is measured.
  int64_t start = v.host.NowMs();
  ASSERT_TRUE(v.Run([&] { app::TitleScreen(*v.app); }));
  // The prompt's chirp and the final wait; no 750 ms pause after the click.
  EXPECT_EQ(v.host.NowMs() - start, 150 + 3000);
}

TEST(ExitScreen, ChangesToTheRootOfTheCurrentDriveAndRestoresTheMode) {
  vpc::VirtualPc v(vpc::Options{.startDir = "work"});
  ASSERT_EQ(v.dos->CurrentDir(), "C:\\WORK");
  app::StartUp(*v.app);
  // ExitScreen goes back to this mode. It is set by hand, as this test doesn't pass through
  // ProgramEntry.
  v.app->InitialVideoMode = 3;
  // Inspect the closing screen as it stands during its 1,000 ms wait.
  v.host.Give(pc::InputEvent::Key('x', 0), 0);
  ASSERT_TRUE(v.Run([&] {
    v.pc->Delay(1);
    int64_t start = v.host.NowMs();
    app::ExitScreen(*v.app);
    // 150 ms for the chirp and 1,000 ms for the closing wait.
    EXPECT_EQ(v.host.NowMs() - start, 150 + 1000);
  }));
  EXPECT_EQ(v.dos->CurrentDir(), "C:\\");
  // The mode switch at the end cleared the screen to light grey on black.
  EXPECT_EQ(v.Row(1), std::string(80, ' '));
  EXPECT_EQ(v.Attr(1, 1), 0x07);
  EXPECT_EQ(v.host.tones.size(), 1u);
}

TEST(ExitScreen, ShowsTheClosingNoticeInCyanOnBlack) {
  vpc::VirtualPc v;
  app::StartUp(*v.app);
  ASSERT_TRUE(v.Run([&] { app::ExitScreen(*v.app); }));
  const std::string notice(app::kClosingNotice);
  // The search below reads a single row, so the notice has to fit in 80 columns.
  ASSERT_LE(notice.size(), 80u);
  bool seen = false;
  // The mode switch at the end of ExitScreen wipes the notice, so it can only be found in an
  // earlier frame.
  for (const pc::VideoMemory& f : v.host.frames) {
    std::string row1;
    for (int c = 0; c < static_cast<int>(notice.size()); ++c) row1.push_back(static_cast<char>(f.Char(c, 0)));
    // Frames count from 0, so this is the top left of the screen. The blank, equally coloured cell
    // below shows that the colour reaches beyond the notice's own row.
    if (row1 == notice && f.Attr(0, 0) == A(3, 0) && f.Char(0, 1) == ' ' && f.Attr(0, 1) == A(3, 0)) seen = true;
  }
  EXPECT_TRUE(seen);
}

TEST(ProgramEntry, RunsFromTitleToClosingAndReturnsZero) {
  vpc::VirtualPc v;
  // Enter ends the title prompt, 6 opens the quit box and y confirms it; a missing answer would
  // leave the program waiting and Run false.
  v.Key(13);
  v.Key('6');
  v.Key('y');
  // Starts at a value other than 0, so the check below passes only if ProgramEntry's result was
  // stored.
  int code = -1;
  ASSERT_TRUE(v.Run([&] { code = app::ProgramEntry(*v.app); }));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v.pc->video.mode, 3);
  EXPECT_EQ(v.Row(1), std::string(80, ' '));
}

TEST(ProgramEntry, MonochromeTerminalRunsInMode7) {
  vpc::VirtualPc v(vpc::Options{.mode = 7});
  v.Key(13);
  v.Key('6');
  v.Key('Y');
  ASSERT_TRUE(v.Run([&] { app::ProgramEntry(*v.app); }));
  EXPECT_EQ(v.app->InitialVideoMode, 7);
  EXPECT_EQ(v.ui->VideoMode, 7);
  EXPECT_FALSE(v.ui->MouseInUse);
  // The closing screen must restore the mode found at the start, here 7 and not the colour mode 3.
  EXPECT_EQ(v.pc->video.mode, 7);
}

}  // namespace
