// The real velmore from start-up to shutdown in a pseudo-terminal: the title screen, the
// key it waits for, the mouse line and trademark box, the closing screen, exit code 0,
// and the terminal given back as it was found.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/title_texts.h"
#include "host/colour_map.h"
#include "support/pty_terminal.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace e2e {

using support::Cell;
using support::DescribeModes;
using support::PtyTerminal;
using support::SameModes;
using support::ScreenModes;

namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 10000;  // the title screen alone waits 3 s by design
constexpr const char* kPrompt = "PRESS Any Key To Continue . . .";

// BIOS colours as the terminal shows them.
int Ansi(int bios) { return host::AnsiColour(bios); }

class Startup : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> extraEnv = {}, int cols = 80, int rows = 25) {
    term_ = std::make_unique<PtyTerminal>(cols, rows);
    std::string error;
    ASSERT_TRUE(
        term_->Start({DistVelmore()}, VelmoreEnv(home_.string(), extraEnv), dir_.string(), error))
        << error;
  }
  // A prompt sounds its alert and empties the key queue before it waits; a key sent
  // sooner is thrown away, as on the PC.
  void SettleIntoTheWait() { ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump(); }
  void WaitForPrompt() {
    ASSERT_TRUE(term_->WaitForText(kPrompt, kTimeout)) << term_->Dump();
    SettleIntoTheWait();
  }
  // Text at a 1-based column and row, as positions are given for the screen.
  std::string At(int col, int row, size_t length) const {
    return term_->Text(col - 1, row - 1, static_cast<int>(length));
  }
  Cell CellAt(int col, int row) const { return term_->CellAt(col - 1, row - 1); }
  bool Blank(int col, int row, int length) const {
    return At(col, row, static_cast<size_t>(length)) == std::string(static_cast<size_t>(length), ' ');
  }
  void ExpectColours(int col, int row, int length, int fg, int bg) const {
    for (int c = col; c < col + length; ++c) {
      Cell cell = CellAt(c, row);
      if (cell.text != " ") {
        EXPECT_EQ(cell.fg, fg) << "at " << c << "," << row;
      }
      EXPECT_EQ(cell.bg, bg) << "at " << c << "," << row;
    }
  }
  void ExpectFrame(int left, int right, int top, int bottom, int fg, int bg) const {
    struct { int col, row, code; } corners[] = {
        {left, top, 213}, {right, top, 184}, {left, bottom, 212}, {right, bottom, 190}};
    for (auto k : corners) {
      EXPECT_EQ(term_->Cp437At(k.col - 1, k.row - 1), k.code) << k.col << "," << k.row;
      ExpectColours(k.col, k.row, 1, fg, bg);
    }
    for (int c = left + 1; c < right; ++c) {
      EXPECT_EQ(term_->Cp437At(c - 1, top - 1), 205) << c;
      EXPECT_EQ(term_->Cp437At(c - 1, bottom - 1), 205) << c;
    }
    for (int r = top + 1; r < bottom; ++r) {
      EXPECT_EQ(term_->Cp437At(left - 1, r - 1), 179) << r;
      EXPECT_EQ(term_->Cp437At(right - 1, r - 1), 179) << r;
    }
  }
  void ExpectTerminalGivenBack() const {
    EXPECT_TRUE(SameModes(term_->Modes(), term_->ModesBefore()))
        << "before: " << DescribeModes(term_->ModesBefore())
        << "\nafter:  " << DescribeModes(term_->Modes());
    EXPECT_EQ(term_->Screen(), ScreenModes{});
  }
  void QuitFromTheMainMenu() {
    ASSERT_TRUE(term_->WaitForText("Please Enter Your Choice", kTimeout)) << term_->Dump();
    SettleIntoTheWait();
    term_->Send("6");
    ASSERT_TRUE(term_->WaitForText("QUIT Program", kTimeout)) << term_->Dump();
    SettleIntoTheWait();
    term_->Send("y");
  }

  support::TempDir scratch_, homeScratch_;
  fs::path dir_{scratch_.path()};       // the start folder
  fs::path home_{homeScratch_.path()};  // a home apart from it
  std::unique_ptr<PtyTerminal> term_;
};

TEST_F(Startup, TitleScreenThenClosingScreenAndExitCodeZero) {
  Start();
  WaitForPrompt();

  // Twenty-two lines from row 1, each centred with the odd space on the right, in light
  // cyan on black; the prompt on row 24 from column 26 in yellow.
  for (size_t i = 0; i < app::kTitleLines.size(); ++i) {
    std::string_view line = app::kTitleLines[i];
    int row = static_cast<int>(i) + 1;
    int col = static_cast<int>((80 - line.size()) / 2) + 1;
    SCOPED_TRACE(testing::Message() << "title line " << row);
    EXPECT_TRUE(Blank(1, row, col - 1));
    EXPECT_EQ(At(col, row, line.size()), line);
    EXPECT_TRUE(Blank(col + static_cast<int>(line.size()), row, 81 - col - static_cast<int>(line.size())));
    ExpectColours(col, row, static_cast<int>(line.size()), Ansi(11), Ansi(0));
  }
  EXPECT_TRUE(Blank(1, 23, 80));
  EXPECT_EQ(At(26, 24, 31), kPrompt);
  EXPECT_TRUE(Blank(1, 24, 25));
  ExpectColours(26, 24, 31, Ansi(14), Ansi(0));
  EXPECT_FALSE(term_->Screen().cursorVisible);
  EXPECT_GE(term_->Bells(), 1);  // the prompt's alert sound

  // It waits for a key, and waiting costs no CPU to speak of.
  double cpuBefore = term_->CpuSeconds();
  term_->Pump(1000);
  EXPECT_TRUE(term_->ScreenContains(kPrompt));
  EXPECT_LT(term_->CpuSeconds() - cpuBefore, 0.1);

  // A key: the lower part clears, the mouse line and the trademark box appear.
  term_->Send("x");
  ASSERT_TRUE(term_->WaitForText(std::string(app::kTrademarkAddress), kTimeout)) << term_->Dump();
  ASSERT_TRUE(term_->WaitForSleep(kTimeout)) << term_->Dump();
  for (int row = 1; row <= 14; ++row) {
    std::string_view line = app::kTitleLines[static_cast<size_t>(row - 1)];
    EXPECT_EQ(At(static_cast<int>((80 - line.size()) / 2) + 1, row, line.size()), line) << row;
  }
  EXPECT_TRUE(Blank(5, 15, 71));
  ExpectColours(5, 15, 71, Ansi(0), Ansi(0));  // cleared to black
  EXPECT_EQ(At(25, 16, app::kMouseDetected.size()), app::kMouseDetected);
  ExpectColours(25, 16, static_cast<int>(app::kMouseDetected.size()), Ansi(15), Ansi(0));
  EXPECT_TRUE(Blank(5, 17, 71));
  EXPECT_TRUE(Blank(5, 24, 71));  // the prompt is gone

  ExpectFrame(4, 76, 18, 23, Ansi(15), Ansi(7));
  ExpectFrame(5, 75, 19, 22, Ansi(15), Ansi(4));
  EXPECT_EQ(At(17, 20, app::kTrademarkLine.size()), app::kTrademarkLine);
  EXPECT_EQ(At(9, 21, app::kTrademarkAddress.size()), app::kTrademarkAddress);
  ExpectColours(6, 20, 69, Ansi(15), Ansi(4));
  ExpectColours(6, 21, 69, Ansi(15), Ansi(4));

  // Three seconds later the main menu; quitting it shows the closing screen.
  QuitFromTheMainMenu();
  ASSERT_TRUE(term_->WaitForText(std::string(app::kClosingNotice), kTimeout)) << term_->Dump();
  EXPECT_EQ(At(1, 1, app::kClosingNotice.size()), app::kClosingNotice);
  ExpectColours(1, 1, static_cast<int>(app::kClosingNotice.size()), Ansi(3), Ansi(0));

  auto status = term_->WaitExit(kTimeout);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  ExpectTerminalGivenBack();
  EXPECT_TRUE(fs::is_empty(dir_));  // started in an empty directory, it leaves it so
}

TEST_F(Startup, KilledWhileItWaitsItGivesTheTerminalBack) {
  Start();
  WaitForPrompt();
  ASSERT_FALSE(SameModes(term_->Modes(), term_->ModesBefore()));
  term_->Signal(SIGTERM);
  auto status = term_->WaitExit(kTimeout);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  ExpectTerminalGivenBack();
}

TEST_F(Startup, NoColorGivesMonochromeMode) {
  Start({"NO_COLOR=1"});
  WaitForPrompt();
  for (int row = 1; row <= 25; ++row) ExpectColours(1, row, 80, -1, -1);
  const std::string_view title = app::kTitleLines[0];
  int col = static_cast<int>((80 - title.size()) / 2) + 1;
  EXPECT_EQ(At(col, 1, title.size()), title);
  EXPECT_FALSE(CellAt(col, 1).bold);  // mode 7 writes the title in the start attribute
  EXPECT_TRUE(CellAt(26, 24).bold);   // the yellow prompt is intense
  EXPECT_EQ(term_->Screen().mouse, 0);  // the terminal has a mouse, monochrome does not use it

  term_->Send("x");
  ASSERT_TRUE(term_->WaitForText(std::string(app::kTrademarkAddress), kTimeout)) << term_->Dump();
  ASSERT_TRUE(term_->WaitForSleep(kTimeout)) << term_->Dump();
  EXPECT_TRUE(Blank(5, 16, 71));  // no mouse line in mode 7
  ExpectFrame(4, 76, 18, 23, -1, -1);
  QuitFromTheMainMenu();
  auto status = term_->WaitExit(kTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  ExpectTerminalGivenBack();
}

TEST_F(Startup, ASmallTerminalGetsAClearMessageAndCarriesOnWhenEnlarged) {
  Start({}, 70, 20);
  ASSERT_TRUE(term_->WaitForText(
      "Please enlarge this terminal to at least 80 x 25 (it is now 70 x 20).", kTimeout))
      << term_->Dump();
  // A key typed meanwhile is dropped: once the screen fits, the title prompt still waits.
  term_->Send("x");
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();  // it has taken the key in
  EXPECT_FALSE(term_->ScreenContains("VELMORANTE"));
  term_->Resize(100, 30);
  ASSERT_TRUE(term_->WaitForText(kPrompt, kTimeout)) << term_->Dump();
  ASSERT_TRUE(term_->WaitForInputWait(kTimeout)) << term_->Dump();
  EXPECT_FALSE(term_->ScreenContains(std::string(app::kTrademarkAddress))) << term_->Dump();
  term_->Send("x");
  ASSERT_TRUE(term_->WaitForText(std::string(app::kTrademarkAddress), kTimeout)) << term_->Dump();
  EXPECT_FALSE(term_->ScreenContains("Please enlarge"));
  // Centred on the larger terminal: 10 columns and 2 rows in.
  EXPECT_EQ(At(10 + 9, 2 + 21, app::kTrademarkAddress.size()), app::kTrademarkAddress);
  term_->Signal(SIGTERM);
  ASSERT_TRUE(term_->WaitExit(kTimeout).has_value());
  ExpectTerminalGivenBack();
}

}  // namespace
}  // namespace e2e
