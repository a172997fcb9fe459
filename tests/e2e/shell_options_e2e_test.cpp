// The shell's options on the real binary with no terminal at all: stdin from /dev/null,
// pipes for output, no controlling terminal, no TERM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_run.h"
#include "version.h"

namespace e2e {
namespace {

using support::ProcessResult;
using support::RunProcess;

// Runs the built binary once per case as a child process and judges it by exit code, stdout and
// stderr apart. A valid option must answer on stdout with code 0 and a silent stderr; a refused
// command line must leave stdout empty and explain itself on stderr with code 2. The tests share
// only these constants and the first-line helper, so they can run in any order.
const std::string kBinary = std::string(VELMORE_DIST_DIR) + "/velmore";
// This is the child's whole environment, so no HOME, LANG or SHELL of the machine running the test
// can change an answer.
const std::vector<std::string> kBareEnv = {"PATH=/usr/bin:/bin"};

// Without a newline find gives npos and substr returns the whole string, so a one-line text is
// still compared in full.
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(ShellOptionsWithoutTerminal, HelpAndVersionAnswerAndTouchNoTerminal) {
  const ProcessResult help = RunProcess({kBinary, "--help"}, kBareEnv);
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(FirstLine(help.out), "Usage: velmore [--help | --version]");
  EXPECT_EQ(help.out.find('\x1b'), std::string::npos) << "a terminal sequence in the help";
  // From the build, the shipped files are the ones beside the binary.
  EXPECT_NE(help.out.find("archiver programs  " + std::string(VELMORE_DIST_DIR) + "\n"),
            std::string::npos)
      << help.out;

  const ProcessResult version = RunProcess({kBinary, "--version"}, kBareEnv);
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.out, "velmore " + std::string(velmore::kVersion) + "\n");
}

TEST(ShellOptionsWithoutTerminal, AnsweredEvenWhereTheMachineSettingsWouldStopARun) {
  for (const char* option : {"--help", "--version"}) {
    // Exit code 0 with an empty stderr shows that the malformed VELMORE_DRIVES neither stopped the
    // answer nor drew a complaint.
    const ProcessResult r = RunProcess(
        {kBinary, option}, {"PATH=/usr/bin:/bin", "VELMORE_DRIVES=no equals sign", "TERM=dumb"});
    EXPECT_EQ(r.exitCode, 0) << option << ": " << r.err;
    EXPECT_EQ(r.err, "") << option;
  }
}

TEST(ShellOptionsWithoutTerminal, AnyOtherArgumentIsRefusedWithExitCodeTwo) {
  // In the last case both options are valid alone, so it is their number that is refused, not a
  // name.
  struct {
    std::vector<std::string> args;
    const char* firstLine;
  } cases[] = {
      {{"--bogus"}, "velmore: unrecognised argument '--bogus'"},
      {{"-h"}, "velmore: unrecognised argument '-h'"},
      {{"notes.zip"}, "velmore: unrecognised argument 'notes.zip'"},
      {{"--version", "--help"}, "velmore: too many arguments: --version stands alone"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{kBinary};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = RunProcess(argv, kBareEnv);
    EXPECT_EQ(r.exitCode, 2) << c.firstLine;
    EXPECT_EQ(r.out, "") << c.firstLine;
    EXPECT_EQ(FirstLine(r.err), c.firstLine);
    // The leading newline makes the usage start a line of its own below the message, never the
    // first line.
    EXPECT_NE(r.err.find("\nUsage: velmore"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace e2e
