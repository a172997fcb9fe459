#pragma once
// Runs the staged archiver programs and Info-ZIP itself for the tests: in a directory of
// a temporary tree, with pipes or a pseudo-terminal, never through a shell.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace archtest {

using support::TempDir;

void WriteFile(const std::string& path, std::string_view content);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
void MakeDir(const std::string& path);
// Sets a file's modification time (seconds since the epoch).
void SetMtime(const std::string& path, int64_t seconds);
// Bytes of no pattern that deflate cannot shrink, the same for the same seed.
std::string Noise(size_t n, uint32_t seed);

// One of the four staged programs: build/dist/<name>.
std::string Staged(std::string_view name);

struct Result {
  int exitCode = -1;   // -1 when a signal ended it
  std::string output;  // stdout and stderr together
};

struct RunOptions {
  std::string cwd;
  std::string input;                  // on stdin, then end of file
  std::vector<std::string> extraEnv;  // NAME=value, replacing ours
  std::vector<std::string> dropEnv;   // names to leave out
  std::string errorFile;              // Start: stderr into this file instead of the pipe
  int64_t safetyMs = 60000;           // a run still going then is killed and fails
};

inline RunOptions In(const std::string& cwd) {
  RunOptions o;
  o.cwd = cwd;
  return o;
}

// program: a path or, without '/', a name found in /usr/bin or /bin.
Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const RunOptions& opt);

// A run already started, for watching it from outside.
struct Started {
  pid_t pid = -1;
  int stdinFd = -1;   // write end, ours to close
  int outputFd = -1;  // read end of stdout and stderr
};
Started Start(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& opt);
// Reads the output until `text` appears or the run's output ends; what was read is appended.
bool ReadUntil(const Started& run, std::string_view text, std::string& seen);
// Closes stdin, reads the rest of the output (unless outputFd was closed) and reaps the
// process.
Result Finish(Started& run, std::string seen = {}, int64_t safetyMs = 60000);

// A run on an 80 x 25 pseudo-terminal that is the program's controlling terminal. Each
// step waits for its text in the output, then types its keys.
struct PtyStep {
  std::string waitFor;
  std::string type;
};
Result RunInPty(const std::string& program, const std::vector<std::string>& args,
                const std::string& cwd, const std::vector<PtyStep>& steps);

// zip with the given arguments in `cwd`; fails the test when zip fails.
void Zip(const std::string& cwd, const std::vector<std::string>& args);
// The names in a directory, sorted.
std::vector<std::string> DirNames(const std::string& dir);
// The entry names, in archive order (unzip -Z1).
std::vector<std::string> Entries(const std::string& archive);
// unzip -tq's exit code.
int UnzipTest(const std::string& archive, const std::string& password = {});

// The 8.3 name the DOS model shows for a host file, so a test can name it as the program would.
std::string DosNameOf(const std::string& hostDir, const std::string& hostName);

// The NUL-separated words of /proc/PID/cmdline.
std::vector<std::string> CmdLine(pid_t pid);

}  // namespace archtest
