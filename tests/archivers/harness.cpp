/*
 * Starts programs from argument vectors and gathers what they print and how they end, with small
 * file helpers for laying out and checking test trees. Start launches a process and hands back its
 * pipes, which Finish turns into a Result; RunProgram does both at once, and RunInPty goes through
 * a pseudo-terminal instead. Zip, Entries and UnzipTest are built on RunProgram and so share its
 * search path and default time limit. WriteFile, MakeDir and SetMtime report trouble as a fatal
 * gtest failure, which returns from the helper alone: the calling test goes on unless it checks.
 */
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/posix_files.h"
#include "pc/dos.h"
#include "support/process_run.h"
#include "support/pty_terminal.h"
#include "support/read_file.h"

namespace archtest {
namespace {

// A child that hangs would hang the suite; no run here takes this long.
constexpr int kSafetyMs = 60000;

// Info-ZIP and the system's tools, never a program of the same name found elsewhere.
constexpr const char* kSystemPath = "/usr/bin:/bin";

support::StartedProcess AsProcess(const Started& run) {
  return {run.pid, run.stdinFd, run.outputFd, -1};
}

}  // namespace

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) { return support::ReadFile(path); }

// lstat does not follow links, so a link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Makes one level only and fails when the directory is already there, so parents have to be made
// first.
void MakeDir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

void SetMtime(const std::string& path, int64_t seconds) {
  timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string Noise(size_t n, uint32_t seed) {
  std::string out(n, '\0');
  // The + 1 keeps seed 0 from starting at zero, a state these shifts and xors never leave. Seed 0
  // starts at 1, which becomes 0x2001, then 0x42021, so its first byte is 0x21.
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return out;
}

std::string Staged(std::string_view name) {
  return std::string(VELMORE_DIST_DIR) + "/" + std::string(name);
}

Started Start(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& opt) {
  support::ProcessOptions po;
  po.dir = opt.cwd;
  // Without an error file stderr shares the output pipe; with one, the output holds stdout alone.
  po.errToOut = opt.errorFile.empty();
  po.errFile = opt.errorFile;
  po.searchPath = kSystemPath;
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  const support::StartedProcess p =
      support::StartProcess(argv, support::OurEnvWith(opt.extraEnv, opt.dropEnv), po);
  return {p.pid, p.in, p.out};
}

bool ReadUntil(const Started& run, std::string_view text, std::string& seen) {
  return support::ReadUntil(run.outputFd, text, seen, kSafetyMs);
}

// Text that ReadUntil took from the pipe cannot be read again, so the caller passes it as `seen`
// to get the whole output back in order.
Result Finish(Started& run, std::string seen, int64_t safetyMs) {
  support::StartedProcess p = AsProcess(run);
  const support::ProcessResult done = support::FinishProcess(p, {}, safetyMs);
  // FinishProcess worked on a copy, so the caller's descriptors are cleared here to keep them from
  // being used again.
  run.stdinFd = run.outputFd = -1;
  return {done.exitCode, std::move(seen) + done.out};
}

Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const RunOptions& opt) {
  Started run = Start(program, args, opt);
  // The empty Result carries exit code -1, so a caller expecting a normal exit fails as well.
  if (run.pid < 0) {
    ADD_FAILURE() << "cannot start " << program;
    return {};
  }
  support::StartedProcess p = AsProcess(run);
  const support::ProcessResult done = support::FinishProcess(p, opt.input, opt.safetyMs);
  return {done.exitCode, done.out};
}

Result RunInPty(const std::string& program, const std::vector<std::string>& args,
                const std::string& cwd, const std::vector<PtyStep>& steps) {
  Result r;
  support::PtyTerminal term(80, 25);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string error;
  if (!term.Start(argv, support::OurEnvWith({}), cwd, error)) {
    ADD_FAILURE() << error;
    return r;
  }
  // Each step's text is looked for after where the one before it was found.
  size_t step = 0, searchFrom = 0;
  // Run again and again by WaitUntil, and true only once the program has ended, not when the steps
  // are done. One call may take several steps if their texts are already there. Moving searchFrom
  // past each match keeps a prompt from being answered twice: "replace" found at 10 makes the next
  // search begin at 17.
  auto takeSteps = [&] {
    while (step < steps.size()) {
      const size_t at = term.Output().find(steps[step].waitFor, searchFrom);
      if (at == std::string::npos) break;
      searchFrom = at + steps[step].waitFor.size();
      term.Send(steps[step].type);
      ++step;
    }
    return !term.Running();
  };
  // On a timeout the kill comes before WaitExit, which then has an ending to collect; a killed run
  // is reported as -1 below.
  if (!term.WaitUntil(takeSteps, kSafetyMs)) term.Signal(SIGKILL);
  const std::optional<int> status = term.WaitExit(kSafetyMs);
  r.output = term.Output();
  r.exitCode = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  EXPECT_EQ(step, steps.size()) << "the run ended before all steps were taken:\n" << r.output;
  return r;
}

void Zip(const std::string& cwd, const std::vector<std::string>& args) {
  const Result r = RunProgram("zip", args, In(cwd));
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

std::vector<std::string> DirNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename());
  // The iterator's order is unspecified, so sorting is what lets tests compare against a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Entries(const std::string& archive) {
  const Result r = RunProgram("unzip", {"-Z1", archive}, {});
  std::vector<std::string> names;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

int UnzipTest(const std::string& archive, const std::string& password) {
  std::vector<std::string> args{"-tqq"};
  // Without -P unzip would ask for the password of an encrypted entry, so the option is left out
  // only when there is none to give.
  if (!password.empty()) args.insert(args.end(), {"-P", password});
  args.push_back(archive);
  return RunProgram("unzip", args, {}).exitCode;
}

std::string DosNameOf(const std::string& hostDir, const std::string& hostName) {
  host::PosixFiles files;
  pc::DriveTable drives;
  // Index 2 is drive C:, rooted at the host's "/" so that any absolute host directory lies on it.
  drives.roots[2] = "/";
  pc::Dos dos(files, drives);
  std::string name;
  EXPECT_EQ(dos.DosNameOf(hostDir, hostName, name), pc::DosError::None) << hostName;
  return name;
}

std::vector<std::string> CmdLine(pid_t pid) {
  const std::string raw = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> words;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    // A last word with no NUL after it runs to the end. For "a\0-t\0", five bytes, the words are
    // cut at 0 to 1 and 2 to 4, then start is 5 and the loop stops; an empty argument stays as an
    // empty word.
    if (end == std::string::npos) end = raw.size();
    words.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace archtest
