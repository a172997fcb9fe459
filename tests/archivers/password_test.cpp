// The password never shows in the command line of zip or unzip, and leaves ours at once.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "archivers/session/exit_codes.h"
#include "harness.h"

namespace archtest {
namespace {

// Of this run alone: the suite of another checkout may be running the same test beside it.
const std::string kPassword = "Pw4Watcher" + std::to_string(::getpid());
// Another test's password: the checks that end each test give unzip theirs in argv, and
// the watcher of the first would see those of the second when both run at once.
constexpr const char* kOwnLinePassword = "Pw4OwnLine3";

// Reads every process's command line, over and over, until told to stop. zip and unzip
// count as seen when they run in `cwd` (other tests run theirs elsewhere); every zip and
// unzip is searched for the password.
class CmdLineWatcher {
 public:
  explicit CmdLineWatcher(std::string cwd) : cwd_(std::move(cwd)), thread_([this] { Watch(); }) {}
  ~CmdLineWatcher() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int zipSeen = 0, unzipSeen = 0;
  std::vector<std::string> leaks;

 private:
  void Watch() {
    while (!stop_) {
      DIR* proc = ::opendir("/proc");
      if (!proc) return;
      while (const dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::vector<std::string> words = CmdLine(std::atoi(e->d_name));
        if (words.empty()) continue;
        const std::string program = words[0].substr(words[0].find_last_of('/') + 1);
        if (program != "zip" && program != "unzip") continue;
        std::error_code ec;
        const auto where =
            std::filesystem::read_symlink(std::string("/proc/") + e->d_name + "/cwd", ec);
        if (!ec && where == cwd_) (program == "zip" ? zipSeen : unzipSeen)++;
        for (const std::string& w : words) {
          if (w.find(kPassword) != std::string::npos) leaks.push_back(program + ": " + w);
        }
      }
      ::closedir(proc);
    }
  }
  const std::string cwd_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(Password, NeverInTheArgvOfZipOrUnzip) {
  TempDir dir;
  // Large enough that zip and unzip run long enough to be seen at work.
  WriteFile(dir / "big.bin", Noise(8 << 20, 7));
  const std::string sw = std::string("-s") + kPassword;
  CmdLineWatcher watcher(dir.path());
  const Result created =
      RunProgram(Staged("pkzip.exe"), {"-ex", sw, "LOCKED.ZIP", "BIG.BIN"}, In(dir.path()));
  const Result tested = RunProgram(Staged("pkunzip.exe"), {"-t", sw, "LOCKED.ZIP"}, In(dir.path()));
  watcher.Stop();
  EXPECT_EQ(created.exitCode, archivers::kExitGood) << created.output;
  EXPECT_EQ(tested.exitCode, archivers::kExitGood) << tested.output;
  EXPECT_GT(watcher.zipSeen, 0) << "zip ran too briefly to be watched";
  EXPECT_GT(watcher.unzipSeen, 0) << "unzip ran too briefly to be watched";
  EXPECT_TRUE(watcher.leaks.empty()) << watcher.leaks.front();
  // And the password is the one that was given.
  EXPECT_EQ(UnzipTest(dir / "LOCKED.ZIP", kPassword), 0);
  EXPECT_NE(UnzipTest(dir / "LOCKED.ZIP", "other"), 0);
}

// Children of a process, from /proc.
std::vector<pid_t> Children(pid_t pid) {
  std::vector<pid_t> kids;
  std::istringstream in(
      ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  for (pid_t kid; in >> kid;) kids.push_back(kid);
  return kids;
}

TEST(Password, LeavesTheProgramsOwnCommandLineAtOnce) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  // Enough to keep zip busy while its command line is looked at.
  WriteFile(dir / "big.bin", Noise(16 << 20, 9));
  const std::string sw = std::string("-s") + kOwnLinePassword;
  Started run =
      Start(Staged("pkzip.exe"), {"-az", sw, "C.ZIP", "A.TXT", "BIG.BIN"}, In(dir.path()));
  ASSERT_GT(run.pid, 0);

  // zip is about to start; until its exec the child still shows our command line.
  std::vector<std::string> zip;
  for (int tries = 0; tries < 5000 && (zip.empty() || zip[0] != "zip"); ++tries) {
    const std::vector<pid_t> kids = Children(run.pid);
    zip = kids.size() == 1 ? CmdLine(kids[0]) : std::vector<std::string>{};
    if (zip.empty() || zip[0] != "zip") ::poll(nullptr, 0, 1);
  }
  ASSERT_FALSE(zip.empty());
  ASSERT_EQ(zip[0], "zip");
  for (const std::string& w : zip) EXPECT_EQ(w.find(kOwnLinePassword), std::string::npos) << w;

  // With -z the program then waits for the comment: time to look at its own.
  std::string seen;
  ASSERT_TRUE(ReadUntil(run, "Type the archive comment", seen)) << seen;
  const std::vector<std::string> own = CmdLine(run.pid);
  EXPECT_EQ(std::count(own.begin(), own.end(), "C.ZIP"), 1);
  for (const std::string& w : own) EXPECT_EQ(w.find(kOwnLinePassword), std::string::npos) << w;

  ASSERT_GT(::write(run.stdinFd, "a comment\n.\n", 12), 0);
  const Result r = Finish(run, seen);
  EXPECT_EQ(r.exitCode, archivers::kExitGood) << r.output;
  EXPECT_EQ(UnzipTest(dir / "C.ZIP", kOwnLinePassword), 0);
}

}  // namespace
}  // namespace archtest
