#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/monotonic_clock.h"
#include "host/pty_child_runner.h"
#include "pc/video_memory.h"
#include "support/virtual_pc.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;

// The user's terminal as a pipe the test writes keys into.
struct PipeConsole : host::ChildConsole {
  int fds[2] = {-1, -1};
  int shows = 0;
  bool mouseOff = false;
  PipeConsole() { EXPECT_EQ(pipe(fds), 0); }
  ~PipeConsole() override {
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  void Type(const std::string& s) { ASSERT_EQ(write(fds[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  int InputFd() override { return fds[0]; }
  int WakeFd() override { return -1; }
  void OnWake() override {}
  void ChildStarting() override { mouseOff = true; }
  void ChildEnded() override { mouseOff = false; }
  void ShowChildScreen(const pc::VideoMemory& video) override {
    ++shows;
    shown.push_back({host::MonotonicMs(), video});
  }
  struct Shown {
    int64_t atMs;
    pc::VideoMemory video;
  };
  std::vector<Shown> shown;
};

struct ChildRunnerTest : ::testing::Test {
  PipeConsole console;
  host::PtyChildRunner runner{console};
  pc::VideoMemory video;
  ChildRunnerTest() { video.SetMode(3); }

  bool Run(std::vector<std::string> argv, int& code, uint8_t attr = 0x07, std::string cwd = "/") {
    pc::ChildRun run;
    run.hostProgram = argv[0];
    run.argv = std::move(argv);
    run.hostCwd = std::move(cwd);
    return runner.Run(run, video, attr, code);
  }
  std::string Text(int col, int row, int len) const {
    std::string s;
    for (int i = 0; i < len; ++i) s.push_back(static_cast<char>(video.Char(col - 1 + i, row - 1)));
    return s;
  }
};

TEST_F(ChildRunnerTest, OutputStartsAtTheCursorInTheGivenColoursAndTheOldScreenStays) {
  video.Put(0, 0, 'K', 0x1E);
  video.SetCursorPos(4, 2);
  int code = -1;
  ASSERT_TRUE(Run({"/bin/printf", "ab\\033[31mR\\033[0mz\\r\\nnext"}, code, A(14, 1)));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(video.Char(0, 0), 'K');
  EXPECT_EQ(video.Attr(0, 0), 0x1E);
  EXPECT_EQ(Text(5, 3, 4), "abRz");
  EXPECT_EQ(video.Attr(4, 2), A(14, 1));
  EXPECT_EQ(video.Attr(6, 2), A(4, 1));  // red on the console's background
  EXPECT_EQ(video.Attr(7, 2), A(14, 1));
  EXPECT_EQ(Text(1, 4, 4), "next");
  EXPECT_EQ(video.cursorCol, 4);
  EXPECT_EQ(video.cursorRow, 3);
  EXPECT_GE(console.shows, 1);
  EXPECT_FALSE(console.mouseOff);
}

TEST_F(ChildRunnerTest, ThirtyLinesScrollThePcScreenAndTheNextWriteFollows) {
  vpc::VirtualPc v;
  video = v.pc->video;
  v.pc->console.GotoXY(1, 1);
  int code = -1;
  pc::ChildRun run;
  run.hostProgram = "/usr/bin/seq";
  run.argv = {"/usr/bin/seq", "1", "30"};
  run.hostCwd = "/";
  ASSERT_TRUE(runner.Run(run, v.pc->video, v.pc->console.TextAttr(), code));
  // 30 lines and the final new line on 25 rows: line 7 is now on top, row 25 is empty.
  EXPECT_EQ(v.Text(1, 1, 2), "7 ");
  EXPECT_EQ(v.Text(1, 24, 2), "30");
  EXPECT_EQ(v.Row(25), std::string(80, ' '));
  v.Key('k');
  ASSERT_TRUE(v.Run([&] { ui::PressAnyKey(*v.ui, ui::PromptKind::Continue); }));
  // The prompt stands on the row after the cursor the child left, and the screen scrolled.
  EXPECT_EQ(v.Text(1, 23, 2), "30");
  EXPECT_EQ(v.Text(26, 25, 31), "PRESS Any Key To Continue . . .");
}

TEST_F(ChildRunnerTest, ExitCodeIsTheLowByte) {
  int code = -1;
  ASSERT_TRUE(Run({"/bin/sh", "-c", "exit 300"}, code));
  EXPECT_EQ(code, 300 & 0xFF);
  ASSERT_TRUE(Run({"/bin/sh", "-c", "exit 51"}, code));
  EXPECT_EQ(code, 51);
}

TEST_F(ChildRunnerTest, ProgramsThatCannotStartAreReported) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("velmore-child-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "plain") << "not a program\n";
  int code = 7;
  EXPECT_FALSE(Run({(dir / "missing").string()}, code));
  EXPECT_FALSE(Run({(dir / "plain").string()}, code));  // not executable
  EXPECT_FALSE(Run({dir.string()}, code));               // a directory
  EXPECT_FALSE(Run({"/bin/true"}, code, 0x07, (dir / "gone").string()));  // no such directory to run in
  EXPECT_EQ(code, 7);
  fs::remove_all(dir);
}

TEST_F(ChildRunnerTest, ArgumentsPassWithoutAShell) {
  int code = -1;
  ASSERT_TRUE(Run({"/bin/printf", "[%s]", "a;b", "$HOME", "*"}, code));
  EXPECT_EQ(Text(1, 1, 15), "[a;b][$HOME][*]");
}

TEST_F(ChildRunnerTest, RunsInTheGivenDirectory) {
  int code = -1;
  ASSERT_TRUE(Run({"/bin/pwd"}, code, 0x07, "/usr/bin"));
  EXPECT_EQ(Text(1, 1, 8), "/usr/bin");
}

TEST_F(ChildRunnerTest, KeystrokesReachTheChild) {
  console.Type("typed line\r");
  int code = -1;
  ASSERT_TRUE(Run({"/bin/sh", "-c", "read x; echo \"got:$x\""}, code));
  EXPECT_EQ(code, 0);
  // The terminal echoes the typed line, then the child answers below it.
  EXPECT_EQ(Text(1, 1, 10), "typed line");
  EXPECT_EQ(Text(1, 2, 14), "got:typed line");
}

TEST_F(ChildRunnerTest, CtrlCReachesTheChildNotUs) {
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    console.Type("\x03");
  });
  int code = -1;
  ASSERT_TRUE(Run({"/bin/sleep", "20"}, code));
  typist.join();
  EXPECT_EQ(code, 128 + 2);  // ended by SIGINT
}

// A child in raw mode that writes a lot and never reads, while the user types ahead: its
// output must keep flowing, or both sides would wait on each other.
TEST_F(ChildRunnerTest, TypingAheadOfAChildThatDoesNotReadCannotStallIt) {
  pid_t worker = fork();
  ASSERT_GE(worker, 0);
  if (worker == 0) {
    std::thread typist([&] {
      std::string keys(256 * 1024, 'k');
      ssize_t ignored = write(console.fds[1], keys.data(), keys.size());
      (void)ignored;
    });
    typist.detach();
    int code = -1;
    bool ok = Run({"/bin/sh", "-c", "stty raw -echo opost onlcr; sleep 0.2; seq 1 20000"}, code);
    _exit(ok && code == 0 && Text(1, 24, 5) == "20000" ? 0 : 1);
  }
  int status = 0;
  for (int i = 0; i < 200 && waitpid(worker, &status, WNOHANG) == 0; ++i) usleep(50 * 1000);
  if (waitpid(worker, &status, WNOHANG) == 0) {
    kill(worker, SIGKILL);
    waitpid(worker, &status, 0);
    FAIL() << "the run did not end within 10 s";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LoginShell, IsShellOrBinSh) {
  std::string saved = getenv("SHELL") ? getenv("SHELL") : "";
  setenv("SHELL", "/bin/sh", 1);
  EXPECT_EQ(host::LoginShell(), "/bin/sh");
  setenv("SHELL", "/no/such/shell", 1);
  EXPECT_EQ(host::LoginShell(), "/bin/sh");
  unsetenv("SHELL");
  EXPECT_EQ(host::LoginShell(), "/bin/sh");
  if (!saved.empty()) setenv("SHELL", saved.c_str(), 1);
}

}  // namespace

namespace {

struct AltScreenCase {
  const char* name;
  const char* output;  // printf format
  int cursorCol, cursorRow;
};

// A child that draws on the alternate screen and leaves it gives the PC screen back, and
// with the xterm switch that saves it, the cursor too.
TEST_F(ChildRunnerTest, LeavingTheAlternateScreenBringsBackThePcScreen) {
  const AltScreenCase cases[] = {
      {"1049", "X\\033[?1049h\\033[2J\\033[10;10HALT\\033[?1049lY", 6, 2},
      {"1047", "X\\033[?1047h\\033[2J\\033[10;10HALT\\033[?1047lY", 13, 9},
      {"47", "X\\033[?47h\\033[2J\\033[10;10HALT\\033[?47lY", 13, 9},
  };
  for (const AltScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    video = pc::VideoMemory{};
    video.SetMode(3);
    video.Put(0, 0, 'K', 0x1E);
    video.SetCursorPos(4, 2);
    int code = -1;
    ASSERT_TRUE(Run({"/usr/bin/printf", c.output}, code, A(14, 1)));
    EXPECT_EQ(video.Char(0, 0), 'K');
    EXPECT_EQ(video.Attr(0, 0), 0x1E);
    EXPECT_EQ(Text(10, 10, 3), "   ");
    EXPECT_EQ(Text(5, 3, 1), "X");
    EXPECT_EQ(video.Char(c.cursorCol - 1, c.cursorRow), 'Y');
    EXPECT_EQ(video.cursorCol, c.cursorCol);
    EXPECT_EQ(video.cursorRow, c.cursorRow);
  }
}

}  // namespace

namespace {

bool ScreenHas(const pc::VideoMemory& v, const std::string& text) {
  for (int row = 0; row < pc::kScreenRows; ++row) {
    std::string line;
    for (int col = 0; col < pc::kScreenCols; ++col) line.push_back(static_cast<char>(v.Char(col, row)));
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// A child that writes fast is shown at a steady pace, not after every read; when it pauses,
// what it wrote so far is shown, and when it ends, its last screen.
TEST_F(ChildRunnerTest, AWritingChildIsShownAtAPaceAndWhenItPauses) {
  int code = -1;
  int64_t start = host::MonotonicMs();
  ASSERT_TRUE(Run({"/bin/sh", "-c", "seq 1 200000; sleep 0.4; echo END"}, code));
  int64_t elapsed = host::MonotonicMs() - start;
  const auto& shown = console.shown;
  ASSERT_GE(shown.size(), 2u);
  EXPECT_LE(static_cast<int64_t>(shown.size()), elapsed / 16 + 3);
  // Apart from the one after the end, no two shows come closer than 16 ms.
  for (size_t i = 1; i + 1 < shown.size(); ++i)
    EXPECT_GE(shown[i].atMs - shown[i - 1].atMs, 16) << "show " << i;
  bool pauseShown = false;
  for (const auto& s : shown) pauseShown = pauseShown || (ScreenHas(s.video, "200000") && !ScreenHas(s.video, "END"));
  EXPECT_TRUE(pauseShown);
  EXPECT_TRUE(ScreenHas(shown.back().video, "END"));
  EXPECT_TRUE(ScreenHas(video, "END"));
}

}  // namespace
