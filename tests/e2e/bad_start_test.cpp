// velmore refuses to start, with a clear message and the terminal untouched, when the
// machine gives it nothing it can work in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program on a pseudo-terminal once for each way of spoiling its start. A case picks
// the environment and the start folder; the one test body turns it into a command line, waits for
// the exit, then judges the status, the screen and the terminal modes.
struct BadStartCase {
  const char* name;
  bool removeCwd;
  std::string drives;  // VELMORE_DRIVES, empty for unset
  std::string message;
  std::string printer = "";  // VELMORE_PRINTER, empty for unset
};

class BadStart : public ::testing::TestWithParam<BadStartCase> {};

TEST_P(BadStart, ExplainsAndLeavesTheTerminalAsItWas) {
  const BadStartCase& c = GetParam();
  support::TempDir scratch;
  const fs::path dir = scratch.path();
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  // An empty string leaves the variable out of the environment, so velmore finds it unset and not
  // set to nothing.
  if (!c.drives.empty()) env.push_back("VELMORE_DRIVES=" + c.drives);
  if (!c.printer.empty()) env.push_back("VELMORE_PRINTER=" + c.printer);
  const std::string velmore = std::string(VELMORE_DIST_DIR) + "/velmore";
  std::vector<std::string> argv = {velmore};
  // With sh -c the words after the script become $0 and $1, here velmore and the folder. exec
  // keeps the process, so the status waited for is velmore's own.
  if (c.removeCwd)  // the directory goes away under the shell that then becomes velmore
    argv = {"/bin/sh", "-c", "cd \"$1\" && rmdir \"$1\" && exec \"$0\"", velmore, dir.string()};
  support::PtyTerminal term;
  std::string error;
  ASSERT_TRUE(term.Start(argv, env, c.removeCwd ? "/" : dir.string(), error)) << error;
  std::optional<int> status = term.WaitExit(5000);
  ASSERT_TRUE(status.has_value());
  // The status is in wait form: a death by signal fails here, before the exit code is read.
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  term.Settle(50, 1000);
  EXPECT_TRUE(term.ScreenContains(c.message)) << term.Dump();
  EXPECT_FALSE(term.Screen().altScreen);
  EXPECT_EQ(term.Screen().mouse, 0);
  EXPECT_TRUE(support::SameModes(term.ModesBefore(), term.Modes()));
}

// The case name becomes part of the test name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStart,
    ::testing::Values(BadStartCase{"CurrentDirectoryGone", true, "", "velmore: cannot tell the current directory"},
                      BadStartCase{"BadDriveTable", false, "D:/nowhere", "velmore: VELMORE_DRIVES: entry \"D:/nowhere\": no '='"},
                      BadStartCase{"BadPrinterTarget", false, "", "velmore: VELMORE_PRINTER \"lpt1\": unknown target", "lpt1"},
                      BadStartCase{"RelativePrinterFile", false, "", "velmore: VELMORE_PRINTER \"file:out.txt\": the path must be absolute", "file:out.txt"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
