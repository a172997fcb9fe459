// The harness itself, against small programs whose output is known.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "support/pty_terminal.h"

namespace e2e {

using support::Cell;
using support::PtyTerminal;
using support::SameModes;
using support::ScreenModes;

namespace {

const std::vector<std::string> kEnv = {"PATH=/usr/bin:/bin", "TERM=xterm-256color",
                                       "LANG=C.UTF-8"};
// Every wait ends as soon as what it waits for has happened; the deadline only bounds a
// machine that is busy with other work.
constexpr int kWaitMs = 10000;

TEST(PtyTerminal, ReadsCharactersColoursAndExitStatus) {
  PtyTerminal t(40, 10);
  std::string error;
  ASSERT_TRUE(t.Start({"/bin/sh", "-c",
                       "printf '\\033[2;3H\\033[1;34;43mhi\\033[0m \\342\\224\\200\\n'; exit 7"},
                      kEnv, "/", error))
      << error;
  auto st = t.WaitExit(kWaitMs);
  ASSERT_TRUE(st.has_value());
  EXPECT_TRUE(WIFEXITED(*st));
  EXPECT_EQ(WEXITSTATUS(*st), 7);
  EXPECT_EQ(t.Text(2, 1, 2), "hi");
  Cell c = t.CellAt(2, 1);
  EXPECT_EQ(c.fg, 4);
  EXPECT_EQ(c.bg, 3);
  EXPECT_TRUE(c.bold);
  EXPECT_EQ(t.CellAt(4, 1).bg, -1);
  EXPECT_EQ(t.Cp437At(5, 1), 196);  // the box-drawing line
}

TEST(PtyTerminal, SendsKeysAndSeesTheTerminalModes) {
  PtyTerminal t(40, 10);
  std::string error;
  // cat in a cooked terminal echoes what it is sent.
  ASSERT_TRUE(t.Start({"/bin/cat"}, kEnv, "/", error)) << error;
  termios before = t.ModesBefore();
  EXPECT_TRUE(before.c_lflag & ICANON);
  t.Send("hello\r");
  ASSERT_TRUE(t.WaitForText("hello", kWaitMs)) << t.Dump();
  EXPECT_TRUE(SameModes(t.Modes(), before));
  t.Send("\x04");  // end of file
  auto st = t.WaitExit(kWaitMs);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(WEXITSTATUS(*st), 0);
}

TEST(PtyTerminal, SeesModeChangesAResizeAndASignal) {
  PtyTerminal t(40, 10);
  std::string error;
  // The trap is set before the bell, so a resize sent once the bell has come is never
  // lost to the shell's default of ignoring the signal.
  ASSERT_TRUE(t.Start({"/bin/sh", "-c",
                       "trap 'stty size; exit 0' WINCH; stty raw -echo; "
                       "printf '\\033[?1049h\\033[?25l\\033[?1003h\\033[?1006h\\033[6n\\a'; "
                       "while :; do sleep 0.05; done"},
                      kEnv, "/", error))
      << error;
  ASSERT_TRUE(t.WaitUntil([&] { return t.Bells() == 1; }, kWaitMs)) << t.Dump();
  ScreenModes m = t.Screen();
  EXPECT_TRUE(m.altScreen);
  EXPECT_FALSE(m.cursorVisible);
  EXPECT_EQ(m.mouse, 3);
  EXPECT_TRUE(m.mouseSgr);
  EXPECT_FALSE(t.Modes().c_lflag & ECHO);
  t.Resize(50, 12);
  ASSERT_TRUE(t.WaitForText("12 50", kWaitMs)) << t.Dump();
  auto st = t.WaitExit(kWaitMs);
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(WEXITSTATUS(*st), 0);
}

TEST(PtyTerminal, AnswersTheQueriesATerminalAnswers) {
  PtyTerminal t(40, 10);
  std::string error;
  // Asks where the cursor is and prints the answer with its Esc made visible.
  ASSERT_TRUE(t.Start({"/bin/sh", "-c",
                       "stty raw -echo; printf '\\033[3;5H\\033[6n'; "
                       "dd bs=1 count=6 2>/dev/null | tr '\\033' E"},
                      kEnv, "/", error))
      << error;
  ASSERT_TRUE(t.WaitForText("E[3;5R", kWaitMs)) << t.Dump();
  ASSERT_TRUE(t.WaitExit(kWaitMs).has_value());
}

TEST(PtyTerminal, ReportsAProgramKilledByASignal) {
  PtyTerminal t(40, 10);
  std::string error;
  ASSERT_TRUE(t.Start({"/bin/sleep", "30"}, kEnv, "/", error)) << error;
  t.Signal(SIGTERM);
  auto st = t.WaitExit(kWaitMs);
  ASSERT_TRUE(st.has_value());
  ASSERT_TRUE(WIFSIGNALED(*st));
  EXPECT_EQ(WTERMSIG(*st), SIGTERM);
}

TEST(PtyTerminal, MeasuresTheCpuAProgramUses) {
  PtyTerminal busy(40, 10), idle(40, 10);
  std::string error;
  ASSERT_TRUE(busy.Start({"/bin/sh", "-c", "while :; do :; done"}, kEnv, "/", error)) << error;
  ASSERT_TRUE(idle.Start({"/bin/sleep", "30"}, kEnv, "/", error)) << error;
  double busyStart = busy.CpuSeconds(), idleStart = idle.CpuSeconds();
  // A loaded machine may give the busy loop only a sliver of a core, so wait for its
  // tenth of a second rather than for a fixed span; the idle one stays near zero however
  // long that takes.
  EXPECT_TRUE(busy.WaitUntil([&] { return busy.CpuSeconds() - busyStart > 0.1; }, kWaitMs));
  EXPECT_LT(idle.CpuSeconds() - idleStart, 0.05);
  busy.Signal(SIGKILL);
  ASSERT_TRUE(busy.WaitExit(kWaitMs).has_value());
  EXPECT_GT(busy.CpuSeconds(), 0.1);  // after the end, from the exit's resource usage
}

TEST(PtyTerminal, TellsAWaitForInputFromAWaitWithADeadline) {
  PtyTerminal t(40, 10);
  std::string error;
  // A timed wait on the terminal, then an open-ended one; a line read, then another.
  ASSERT_TRUE(t.Start({"/usr/bin/python3", "-c",
                       "import select, sys\n"
                       "p = select.poll(); p.register(0, select.POLLIN)\n"
                       "print('ready', flush=True); p.poll(500)\n"
                       "print('timed', flush=True); p.poll()\n"
                       "sys.stdin.readline(); print('got', flush=True); p.poll()\n"},
                      kEnv, "/", error))
      << error;
  ASSERT_TRUE(t.WaitForText("ready", kWaitMs)) << t.Dump();
  ASSERT_TRUE(t.WaitForSleep(kWaitMs));
  ASSERT_TRUE(t.WaitForInputWait(kWaitMs)) << t.Dump();
  EXPECT_TRUE(t.ScreenContains("timed")) << t.Dump();
  EXPECT_TRUE(t.Sleeps(true));
  // The wait it was in when the line was sent does not count.
  t.Send("x\r");
  ASSERT_TRUE(t.WaitForInputWait(kWaitMs)) << t.Dump();
  EXPECT_TRUE(t.ScreenContains("got")) << t.Dump();
  t.Signal(SIGTERM);
  ASSERT_TRUE(t.WaitExit(kWaitMs).has_value());
  EXPECT_FALSE(t.Sleeps(false));
}

TEST(PtyTerminal, FailsClearlyForAProgramThatDoesNotExist) {
  PtyTerminal t;
  std::string error;
  EXPECT_FALSE(t.Start({"/nonexistent/program"}, kEnv, "/", error));
  EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
}

}  // namespace
}  // namespace e2e
