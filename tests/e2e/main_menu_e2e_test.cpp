// The real velmore in a pseudo-terminal: the main menu, the DOS shell and quitting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/temp_dir.h"
#include "ui/toolkit.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartMs = 10000;

struct MenuRun : ::testing::Test {
  support::TempDir scratch;
  fs::path dir{scratch.path()};
  support::PtyTerminal term;

  void Start() {
    e2e::StartToMainMenu(term, e2e::DistVelmore(),
                         e2e::VelmoreEnv(dir.string(), {"SHELL=/bin/sh", "PS1=velsh$ "}),
                         dir.string(), kStartMs);
  }
  bool RowIs(const std::string& text) {
    for (int r = 0; r < term.Rows(); ++r) {
      std::string row = term.RowText(r);
      if (row.compare(0, text.size(), text) == 0 && row.find_first_not_of(' ', text.size()) == std::string::npos)
        return true;
    }
    return false;
  }
  // Y at the quit prompt: exit code 0, and the terminal as velmore found it.
  void YesEndsCleanly() {
    ASSERT_TRUE(term.WaitForText("QUIT Program", kStartMs)) << term.Dump();
    // The prompt's alert empties the key queue first.
    ASSERT_TRUE(term.WaitForInputWait(kStartMs)) << term.Dump();
    term.Send("y");
    std::optional<int> status = term.WaitExit(kStartMs);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(support::SameModes(term.ModesBefore(), term.Modes()))
        << support::DescribeModes(term.ModesBefore()) << "\n" << support::DescribeModes(term.Modes());
    EXPECT_FALSE(term.Screen().altScreen);
    EXPECT_EQ(term.Screen().mouse, 0);
  }
  void QuitAndExpectCleanExit() {
    term.Send("6");
    ASSERT_NO_FATAL_FAILURE(YesEndsCleanly());
    EXPECT_TRUE(term.Screen().cursorVisible);
  }
};

TEST_F(MenuRun, F3RunsTheShellInsideThePcScreenAndTheMenuComesBack) {
  Start();
  const std::string item1 = term.Text(28, 8, 19);
  term.Send("\x1bOR");  // F3
  ASSERT_TRUE(term.WaitForText("velsh$", kStartMs)) << term.Dump();
  EXPECT_EQ(term.Screen().mouse, 0);  // no mouse reports reach the shell
  term.Send("echo hi\r");
  ASSERT_TRUE(term.WaitUntil([&] { return RowIs("hi"); }, kStartMs)) << term.Dump();
  // Thirty lines scroll the PC screen as DOS would: the first lines leave the top.
  term.Send("seq 1 30\r");
  ASSERT_TRUE(term.WaitUntil([&] { return RowIs("30") && term.RowText(0).rfind("velsh$ echo hi", 0) != 0; }, kStartMs))
      << term.Dump();
  EXPECT_TRUE(RowIs("7"));
  term.Send("exit\r");
  ASSERT_TRUE(term.WaitForText("Please Enter Your Choice", kStartMs)) << term.Dump();
  ASSERT_TRUE(term.WaitForInputWait(kStartMs)) << term.Dump();
  EXPECT_EQ(term.Text(28, 8, 19), item1);
  EXPECT_FALSE(term.ScreenContains("velsh$"));
  QuitAndExpectCleanExit();
}

// The F3 shell, with what full-screen programs leave behind in view.
struct ShellScreen : MenuRun {
  void StartShell() {
    Start();
    term.Send("\x1bOR");  // F3
    ASSERT_TRUE(term.WaitForText("velsh$", kStartMs)) << term.Dump();
  }
  int RowOf(const std::string& text) {
    for (int r = 0; r < term.Rows(); ++r)
      if (term.RowText(r).rfind(text, 0) == 0) return r;
    return -1;
  }
  // What a command prints is made to differ from its typed line, so that the line does
  // not count as the output: "echo M_$((1+1))" prints M_2.
  bool Mark(const std::string& m) {
    if (!AtPrompt()) return false;
    term.Send("echo " + m + "_$((1+1))\r");
    return term.WaitUntil([&] { return RowOf(m + "_2") >= 0; }, kStartMs);
  }
  // The shell has printed its prompt and waits for a line: what is typed from here on is
  // echoed after the prompt, not before it.
  bool AtPrompt() {
    return term.WaitUntil(
        [&] { return term.CursorCol() == 7 && term.RowText(term.CursorRow()).rfind("velsh$ ", 0) == 0 &&
                     term.RowText(term.CursorRow()).find_first_not_of(' ', 7) == std::string::npos; },
        kStartMs);
  }
  // Each line stands right below the one before it.
  void ExpectInOrder(const std::vector<std::string>& lines) {
    int first = RowOf(lines[0]);
    ASSERT_GE(first, 0) << lines[0] << "\n" << term.Dump();
    for (size_t i = 1; i < lines.size(); ++i)
      EXPECT_EQ(term.RowText(first + static_cast<int>(i)).rfind(lines[i], 0), 0u)
          << lines[i] << "\n" << term.Dump();
  }
  void Clear() {
    ASSERT_TRUE(AtPrompt()) << term.Dump();
    term.Send("clear; echo BEFORE\r");
    ASSERT_TRUE(term.WaitUntil([&] { return RowOf("BEFORE") == 0 && RowOf("velsh$ clear") < 0; }, kStartMs))
        << term.Dump();
    ASSERT_TRUE(AtPrompt()) << term.Dump();
  }
  void LeaveShell() {
    term.Send("exit\r");
    ASSERT_TRUE(term.WaitForText("Please Enter Your Choice", kStartMs)) << term.Dump();
    QuitAndExpectCleanExit();
  }
};

TEST_F(ShellScreen, LeavingTheAlternateScreenBringsBackTheScreenAndCursor) {
  StartShell();
  Clear();
  // The cursor comes back with the screen: X and Y meet on one line.
  term.Send("printf \"X\\033[?1049h\\033[10;10HALT_$((1+1))\\033[?1049lY\\n\"\r");
  ASSERT_TRUE(term.WaitUntil([&] { return RowOf("XY") >= 0; }, kStartMs)) << term.Dump();
  ASSERT_TRUE(Mark("RAW1049")) << term.Dump();
  EXPECT_FALSE(term.ScreenContains("ALT_2")) << term.Dump();
  ExpectInOrder({"BEFORE", "velsh$ printf", "XY", "velsh$ echo RAW1049", "RAW1049_2"});
  // The older switch leaves the cursor where the alternate screen had it, as xterm does.
  term.Send("printf \"\\033[?47h\\033[20;1HOLD_$((40+7))\\033[?47l\\r\\n\"\r");
  ASSERT_TRUE(term.WaitUntil([&] { return term.RowText(20).rfind("velsh$", 0) == 0; }, kStartMs)) << term.Dump();
  ASSERT_TRUE(Mark("RAW47")) << term.Dump();
  EXPECT_FALSE(term.ScreenContains("OLD_47")) << term.Dump();
  ExpectInOrder({"BEFORE", "velsh$ printf", "XY", "velsh$ echo RAW1049", "RAW1049_2", "velsh$ printf"});
  EXPECT_EQ(RowOf("RAW47_2"), 21) << term.Dump();
  LeaveShell();
}

struct FullScreenProgram {
  const char* name;
  const char* program;
  const char* command;
  const char* quit;
};
void PrintTo(const FullScreenProgram& p, std::ostream* os) { *os << p.name; }

class FullScreenPrograms : public ShellScreen, public ::testing::WithParamInterface<FullScreenProgram> {};

TEST_P(FullScreenPrograms, LeaveThePcScreenAsTheyFoundIt) {
  const FullScreenProgram& p = GetParam();
  if (access(p.program, X_OK) != 0) GTEST_SKIP() << p.program << " is not installed";
  StartShell();
  Clear();
  term.Send(std::string(p.command) + "\r");
  ASSERT_TRUE(term.WaitForText("root:", kStartMs)) << term.Dump();
  term.Settle(200, 2000);
  term.Send(p.quit);
  ASSERT_TRUE(term.WaitUntil([&] { return !term.ScreenContains("root:"); }, kStartMs)) << term.Dump();
  // Keys typed before the program has given the terminal back would not be echoed; Mark
  // waits for the shell's next prompt, which comes only once the program has ended.
  ASSERT_TRUE(Mark("AFTER")) << term.Dump();
  ExpectInOrder({"BEFORE", "velsh$ " + std::string(p.command), "velsh$ echo AFTER", "AFTER_2"});
  LeaveShell();
}

INSTANTIATE_TEST_SUITE_P(Programs, FullScreenPrograms,
                         ::testing::Values(FullScreenProgram{"less", "/usr/bin/less", "less /etc/passwd", "q"},
                                           FullScreenProgram{"vi", "/usr/bin/vi", "vi -u NONE -i NONE /etc/passwd",
                                                             ":q\r"}),
                         [](const ::testing::TestParamInfo<FullScreenProgram>& i) { return i.param.name; });

TEST_F(MenuRun, ClickOnQuitThenYEndsWithExitCodeZero) {
  Start();
  EXPECT_EQ(term.Screen().mouse, 3);
  EXPECT_TRUE(term.Screen().mouseSgr);
  // A quick click on "6. QUIT", row 14: the release follows the press at once, and the
  // driver latches the press however late the program looks.
  term.Send("\x1b[<0;31;14M\x1b[<0;31;14m");
  YesEndsCleanly();
}

TEST_F(MenuRun, MissingInterpreterGivesTheErrorLine) {
  std::ofstream cfg(dir / "velmore.cfg", std::ios::binary);
  cfg << "C:\\\r\nC:\\\r\nC:\\\r\nC:\\\r\nC:\\\r\nC:\\NOPE\\PROG.EXE\r\n-uz\r\n-e\r\n-vd\r\nC:\\samcom.txt\r\nPW\r\n";
  cfg.close();
  Start();
  term.Send("\x1bOR");
  ASSERT_TRUE(term.WaitForText(ui::kErrorLineText, kStartMs))
      << term.Dump();
  ASSERT_TRUE(term.WaitForText("PRESS Any Key To Continue . . .", kStartMs)) << term.Dump();
  ASSERT_TRUE(term.WaitForInputWait(kStartMs)) << term.Dump();
  term.Send(" ");
  ASSERT_TRUE(term.WaitForText("Please Enter Your Choice", kStartMs)) << term.Dump();
  QuitAndExpectCleanExit();
}

}  // namespace
