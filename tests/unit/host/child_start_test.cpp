// What the host checks and hands over when it starts a child: a program an archive or
// another user could have put in place does not start, and the archiver programs get the
// password of their command tail outside argv, where every user could read it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/password_handoff.h"
#include "host/pty_child_runner.h"
#include "pc/video_memory.h"
#include "support/dos_test_tree.h"
#include "support/process_run.h"

namespace {

// A terminal nobody types on.
struct QuietConsole : host::ChildConsole {
  int InputFd() override { return -1; }
  int WakeFd() override { return -1; }
  void OnWake() override {}
  void ChildStarting() override {}
  void ChildEnded() override {}
  void ShowChildScreen(const pc::VideoMemory&) override {}
};

struct ChildStart : ::testing::Test {
  QuietConsole console;
  host::PtyChildRunner runner{console};
  pc::VideoMemory video;
  support::TempDir tree{"dos"};
  ChildStart() { video.SetMode(3); }
  bool Run(const std::string& program, std::vector<std::string> args, int& code, bool loginShell = false) {
    pc::ChildRun run;
    run.hostProgram = program;
    run.loginShell = loginShell;
    run.argv = std::move(args);
    run.argv.insert(run.argv.begin(), program);
    run.hostCwd = tree.path();
    return runner.Run(run, video, 0x07, code);
  }
  std::string Screen() const {
    std::string s;
    for (int row = 0; row < pc::kScreenRows; ++row)
      for (int col = 0; col < pc::kScreenCols; ++col) s.push_back(static_cast<char>(video.Char(col, row)));
    return s;
  }
};

TEST_F(ChildStart, AProgramOthersMayWriteOrOfAnotherUserNeverRuns) {
  struct Case {
    const char* name;
    mode_t mode;
    bool otherOwner;
    bool runs;
  } cases[] = {
      {"Own0755", 0755, false, true},
      {"Own0700", 0700, false, true},
      {"GroupWritable", 0775, false, false},
      // Unzip restores this mode from an archive as it stands.
      {"WorldWritable", 0777, false, false},
      {"AnotherUsers", 0755, true, false},
  };
  for (const Case& c : cases) {
    if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give a file away
    const std::string program = tree / "PKZIP.EXE";
    tree.File("PKZIP.EXE", "#!/bin/sh\necho ran > \"$1\"\n");
    ASSERT_EQ(::chmod(program.c_str(), c.mode), 0);
    if (c.otherOwner) {
      ASSERT_EQ(::chown(program.c_str(), 65534, 65534), 0);
    }
    int code = -1;
    EXPECT_EQ(Run(program, {tree / "marker"}, code), c.runs) << c.name;
    EXPECT_EQ(tree.Exists("marker"), c.runs) << c.name;
    ::unlink((tree / "marker").c_str());
    ::unlink(program.c_str());
  }
}

TEST(PasswordSwitches, AreTakenOutOfTheArgumentsAndTheLastOneCounts) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> left;
    bool found;
    std::string password;
  } cases[] = {
      {{"P", "-e", "-sSECRET", "A.ZIP"}, {"P", "-e", "A.ZIP"}, true, "SECRET"},
      {{"P", "/Sone", "-stwo", "A.ZIP"}, {"P", "A.ZIP"}, true, "two"},
      {{"P", "-s", "A.ZIP"}, {"P", "A.ZIP"}, true, ""},  // the program refuses it, as before
      {{"-sARGV0", "-e", "-x", "s", "A.ZIP"}, {"-sARGV0", "-e", "-x", "s", "A.ZIP"}, false, ""},
  };
  for (Case& c : cases) {
    std::string password;
    EXPECT_EQ(host::TakePasswordSwitches(c.args, password), c.found);
    EXPECT_EQ(c.args, c.left);
    EXPECT_EQ(password, c.password);
  }
}

// The archiver program's side: the password comes from the pipe the variable names, and
// neither the descriptor nor the variable is left for its children.
TEST(HandedPassword, IsReadFromThePipeThatTheVariableNamesOnce) {
  const std::string name(host::kPasswordFdVariable);
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], "open sesame", 11), 11);
  ::close(p[1]);
  ::setenv(name.c_str(), std::to_string(p[0]).c_str(), 1);
  std::string password = "before";
  EXPECT_TRUE(host::ReceiveHandedPassword(password));
  EXPECT_EQ(password, "open sesame");
  EXPECT_EQ(std::getenv(name.c_str()), nullptr);
  EXPECT_EQ(::fcntl(p[0], F_GETFD), -1);  // closed
  EXPECT_FALSE(host::ReceiveHandedPassword(password));

  // A descriptor that is no pipe, a standard one, or no number is not taken for one.
  support::TempDir tree{"dos"};
  tree.File("secret.txt", "not a password");
  const int file = ::open((tree / "secret.txt").c_str(), O_RDONLY | O_CLOEXEC);
  for (const std::string& value : {std::to_string(file), std::string("0"), std::string("x3"), std::string("")}) {
    ::setenv(name.c_str(), value.c_str(), 1);
    password = "kept";
    EXPECT_FALSE(host::ReceiveHandedPassword(password)) << value;
    EXPECT_EQ(password, "kept");
    EXPECT_EQ(std::getenv(name.c_str()), nullptr);
  }
  ::close(file);
}

// Another user reads /proc/PID/cmdline: that is all the watcher does, as fast as it can,
// while the shipped pkunzip.exe tests an encrypted archive a thousand times.
TEST_F(ChildStart, NoArgvOfAnyProcessShowsThePasswordOfAShippedProgramsRun) {
  const std::string password = "Pw" + std::to_string(::getpid()) + "q";
  tree.File("a.txt", std::string(2000, 'a'));
  const support::ProcessResult zip =
      support::RunWithOurEnv({"zip", "-q", "-P", password, "enc.zip", "a.txt"}, {}, tree.path());
  ASSERT_EQ(zip.exitCode, 0) << zip.err;

  std::atomic<bool> done{false};
  std::atomic<int> scans{0};
  std::vector<std::string> caught;
  std::thread watcher([&] {
    std::string cmdline;
    char buf[4096];
    while (!done) {
      DIR* proc = ::opendir("/proc");
      if (!proc) break;
      while (dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const int fd = ::open(("/proc/" + std::string(e->d_name) + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        cmdline.clear();
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) cmdline.append(buf, static_cast<size_t>(n));
        ::close(fd);
        // The password itself, or in one of our runs (others run the program elsewhere) a
        // blanked switch that still shows where it was and how long.
        bool leak = cmdline.find(password) != std::string::npos;
        if (!leak && cmdline.find("pkunzip.exe") != std::string::npos &&
            cmdline.find(std::string("\0-s", 3)) != std::string::npos) {
          const ssize_t n = ::readlink(("/proc/" + std::string(e->d_name) + "/cwd").c_str(), buf, sizeof buf);
          leak = n > 0 && std::string(buf, static_cast<size_t>(n)) == tree.path();
        }
        if (leak) caught.push_back(cmdline);
      }
      ::closedir(proc);
      ++scans;
    }
  });
  const std::string program = std::string(VELMORE_DIST_DIR) + "/pkunzip.exe";
  int failed = 0;
  for (int i = 0; i < 1000; ++i) {
    int code = -1;
    if (!Run(program, {"-t", "-s" + password, "ENC.ZIP"}, code) || code != 0) ++failed;
  }
  done = true;
  watcher.join();
  EXPECT_EQ(failed, 0) << Screen();
  EXPECT_GT(scans.load(), 100);
  EXPECT_TRUE(caught.empty()) << caught.size() << " caught, the first: " << caught.front();
}

}  // namespace
