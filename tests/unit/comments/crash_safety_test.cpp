// A stamping process killed at any moment leaves the old archive or the new one, whole,
// and at most a temporary file that the next stamp clears. The stamping process is a helper program of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comments_fixture.h"
#include "host/replacement_names.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kArchiveBytes = 256ull << 20;
constexpr int kKills = 60;

pid_t StartChild(const std::string& zips, const std::string& notes, std::string stopAfter = {}) {
  std::string prog = VELMORE_STAMP_CHILD;
  std::string a = zips, b = notes;
  char* argv[] = {prog.data(), a.data(), b.data(), stopAfter.empty() ? nullptr : stopAfter.data(),
                  nullptr};
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execv(prog.c_str(), argv);
    ::_exit(127);
  }
  return pid;
}

std::string Tail(const std::string& path, size_t n) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  auto size = static_cast<size_t>(in.tellg());
  n = std::min(n, size);
  in.seekg(static_cast<std::streamoff>(size - n));
  std::string s(n, '\0');
  in.read(s.data(), static_cast<std::streamsize>(n));
  return s;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A kill between naming the new file and renaming it leaves that file; the next run clears
// it, so there is never more than one.
void ExpectArchiveAndAtMostOneLeftover(const fs::path& dir) {
  std::vector<std::string> names = Names(dir);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "BIG.ZIP");  // a leftover's name begins with a dot
  EXPECT_LE(names.size(), 2u);
  if (names.size() == 2) {
    EXPECT_TRUE(host::IsReplacementName(names[0], "BIG.ZIP")) << names[0];
  }
}

// unzip -t of the archive as each kill left it, a few at a time beside the next kills: a
// hard link keeps that very file while a later stamp renames another over its name.
class UnzipChecks {
 public:
  explicit UnzipChecks(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
  void Test(const std::string& archive, int n) {
    if (running_.size() == kAtOnce) Reap();
    std::string link = (dir_ / (std::to_string(n) + ".zip")).string();
    ASSERT_EQ(::link(archive.c_str(), link.c_str()), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string prog = "unzip", flag = "-tqq";
    char* argv[] = {prog.data(), flag.data(), link.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "unzip", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ASSERT_EQ(rc, 0);
    running_.push_back({pid, link});
  }
  // How many passed, once all have ended.
  int Finish() {
    while (!running_.empty()) Reap();
    return passed_;
  }

 private:
  static constexpr size_t kAtOnce = 4;
  void Reap() {
    auto [pid, link] = running_.front();
    running_.erase(running_.begin());
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      ++passed_;
    else
      ADD_FAILURE() << "unzip -t failed on the archive left by kill " << link;
    fs::remove(link);
  }
  fs::path dir_;
  std::vector<std::pair<pid_t, std::string>> running_;
  int passed_ = 0;
};

// A file system in memory where there is one, so that sixty runs do not write 15 GiB.
std::string InMemory() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "";
}

TEST(StampProcess, KilledAtRandomMomentsLeavesOldOrNewArchiveAndAtMostOneLeftover) {
  const support::TempDir scratch("crash", InMemory());
  const fs::path root = scratch.path();
  fs::path zips = root / "zips", notes = root / "notes", src = root / "src";
  fs::create_directories(zips);
  fs::create_directories(notes);
  fs::create_directories(src);
  {
    std::ofstream data(src / "data.bin", std::ios::binary);
    std::string chunk = commtest::Filler(1 << 20);
    for (uint64_t done = 0; done < kArchiveBytes; done += chunk.size()) data << chunk;
  }
  ASSERT_EQ(commtest::RunTool({"zip", "-q0", (zips / "BIG.ZIP").string(), "data.bin"}, src.string()).exitCode, 0);
  fs::remove_all(src);
  const std::string archive = (zips / "BIG.ZIP").string();
  const uint64_t base = fs::file_size(archive);  // no comment yet

  auto commentFor = [](int i) { return "stamp number " + std::to_string(i) + "."; };
  auto stampedWith = [&](const std::string& c) {
    return fs::file_size(archive) == base + c.size() && Tail(archive, c.size()) == c;
  };

  // One whole run, to learn how long a stamp takes.
  std::ofstream(notes / "NOTE.TXT", std::ios::binary) << commentFor(0);
  Clock::time_point t0 = Clock::now();
  pid_t pid = StartChild(zips.string(), notes.string());
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const auto whole = Clock::now() - t0;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(stampedWith(commentFor(0)));
  std::string current = commentFor(0);

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 6 / 5);
  int stayedOld = 0, becameNew = 0;
  UnzipChecks checks(root / "checked");
  for (int i = 1; i <= kKills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    const std::string next = commentFor(i);
    std::ofstream(notes / "NOTE.TXT", std::ios::binary | std::ios::trunc) << next;
    pid = StartChild(zips.string(), notes.string());
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ExpectArchiveAndAtMostOneLeftover(zips);
    bool isNew = stampedWith(next);
    ASSERT_TRUE(isNew || stampedWith(current));
    checks.Test(archive, i);
    (isNew ? becameNew : stayedOld)++;
    if (isNew) current = next;
  }
  EXPECT_EQ(checks.Finish(), kKills);
  // A whole run clears what the last kill may have left.
  std::ofstream(notes / "NOTE.TXT", std::ios::binary | std::ios::trunc) << commentFor(0);
  pid = StartChild(zips.string(), notes.string());
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(stampedWith(commentFor(0)));
  EXPECT_EQ(Names(zips), std::vector<std::string>{"BIG.ZIP"});
  // The kills fell both before and after the moment of the rename.
  EXPECT_GT(stayedOld, 0);
  EXPECT_GT(becameNew, 0);
  std::cout << "stamp of " << (kArchiveBytes >> 20) << " MiB: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(whole).count()
            << " ms; " << kKills << " kills: " << stayedOld << " left the old archive, "
            << becameNew << " the new\n";
}

// Stopped right after each step of the replace, and killed there: the archive is whole,
// old before the rename and new from it on, and the next stamp clears what was left.
TEST(StampProcess, KilledAfterEachStepOfTheReplaceLeavesOldOrNewAndTheNextStampClears) {
  const support::TempDir scratch("crash", InMemory());
  const fs::path root = scratch.path();
  fs::path zips = root / "zips", notes = root / "notes";
  fs::create_directories(zips);
  fs::create_directories(notes);
  std::ofstream(root / "data.bin", std::ios::binary) << commtest::Filler(300000);
  ASSERT_EQ(commtest::RunTool({"zip", "-q", (zips / "BIG.ZIP").string(), "data.bin"}, root.string()).exitCode, 0);
  const std::string archive = (zips / "BIG.ZIP").string();
  auto note = [&](const std::string& text) {
    std::ofstream(notes / "NOTE.TXT", std::ios::binary | std::ios::trunc) << text;
  };
  auto wholeRun = [&] {
    pid_t pid = StartChild(zips.string(), notes.string());
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  struct Case {
    const char* step;
    bool leftover;  // a named temporary file beside the archive while stopped
    bool isNew;
  } cases[] = {
      {"made", false, false},    {"synced", false, false},    {"linked", true, false},
      {"renamed", false, true},  {"dir-synced", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    note("old comment");
    ASSERT_TRUE(wholeRun());
    note(std::string("stamped up to ") + c.step);
    pid_t pid = StartChild(zips.string(), notes.string(), c.step);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended before the step, status " << status;
    std::vector<std::string> names = Names(zips);
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(names.size(), c.leftover ? 2u : 1u);
    ExpectArchiveAndAtMostOneLeftover(zips);
    commtest::Verdict v = commtest::Judge(archive);
    EXPECT_TRUE(v.unzipTests);
    EXPECT_EQ(v.pythonComment,
              commtest::Hex(c.isNew ? std::string("stamped up to ") + c.step : "old comment"));

    note("the next stamp");
    ASSERT_TRUE(wholeRun());
    v = commtest::Judge(archive);
    EXPECT_TRUE(v.unzipTests);
    EXPECT_EQ(v.pythonComment, commtest::Hex("the next stamp"));
    EXPECT_EQ(Names(zips), std::vector<std::string>{"BIG.ZIP"});
  }
}

}  // namespace
