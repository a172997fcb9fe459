// Ctrl+C, or a signal sent to the program alone, while Info-ZIP works for it: whatever it
// started ends before it does, and its work directory goes with it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>

#include "harness.h"
#include "support/process_tree.h"

namespace archtest {
namespace {

// Deflated zeros: a small archive whose test takes unzip most of a second.
constexpr const char* kZeros = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    with z.open('zeros.bin', 'w') as f:
        chunk = bytes(1 << 20)
        for _ in range(256):
            f.write(chunk)
)";

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

struct InterruptCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  int sig;
  bool wholeGroup;  // as the terminal's Ctrl+C sends it; else to the program alone
};

class Interrupted : public testing::TestWithParam<InterruptCase> {
 protected:
  static void SetUpTestSuite() {
    zeros = std::make_unique<TempDir>();
    const Result made = RunProgram("python3", {"-c", kZeros, *zeros / "big.zip"}, {});
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }
  static void TearDownTestSuite() { zeros.reset(); }
  static std::unique_ptr<TempDir> zeros;
  TempDir dir;
};
std::unique_ptr<TempDir> Interrupted::zeros;

TEST_P(Interrupted, LeavesNoProcessAndNoWorkDirectory) {
  const InterruptCase& c = GetParam();
  std::filesystem::copy_file(*zeros / "big.zip", dir / "big.zip");
  Started run = Start(Staged(c.program), c.args, In(dir.path()));
  ASSERT_GT(run.pid, 0);
  const std::vector<proctree::Process> started =
      proctree::WaitForDescendant(run.pid, "unzip", 20000);
  ASSERT_FALSE(started.empty()) << "unzip never ran";
  // The program leads a process group of its own, as under a terminal.
  ASSERT_EQ(::kill(c.wholeGroup ? -run.pid : run.pid, c.sig), 0);

  // Looked at as the program ends, before anything else could reap what it left.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOWAIT), 0);
  for (const proctree::Process& p : started) {
    EXPECT_FALSE(proctree::StillRuns(p)) << p.name << " " << p.pid << " outlived " << c.program;
  }
  EXPECT_EQ(info.si_code, CLD_KILLED) << "ended by the signal, as without its children";
  EXPECT_EQ(info.si_status, c.sig);
  const Result r = Finish(run);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"big.zip"})) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    RepairAndTest, Interrupted,
    testing::Values(InterruptCase{"RepairCtrlC", "pkzipfix.exe", {"BIG.ZIP"}, SIGINT, true},
                    InterruptCase{"RepairTerm", "pkzipfix.exe", {"BIG.ZIP"}, SIGTERM, false},
                    InterruptCase{"RepairHup", "pkzipfix.exe", {"BIG.ZIP"}, SIGHUP, false},
                    InterruptCase{"TestCtrlC", "pkunzip.exe", {"-t", "BIG.ZIP"}, SIGINT, true},
                    InterruptCase{"TestTerm", "pkunzip.exe", {"-t", "BIG.ZIP"}, SIGTERM, false},
                    InterruptCase{"TestHup", "pkunzip.exe", {"-t", "BIG.ZIP"}, SIGHUP, false}),
    [](const testing::TestParamInfo<InterruptCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace archtest
