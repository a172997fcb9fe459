#pragma once
// Runs a program as a shell would without a terminal: its own session (no controlling
// terminal), stdin from /dev/null or the given input, stdout and stderr kept apart unless
// asked otherwise. No shell in between.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct ProcessResult {
  int exitCode = -1;  // -1 when a signal ended it or it could not be started
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string dir;         // empty: ours
  bool pipeInput = true;   // false: stdin is /dev/null
  bool errToOut = false;   // stderr into stdout's pipe, in the order they are written
  std::string errFile;     // stderr into this file, made or emptied, in place of a pipe
  std::string searchPath;  // where a bare argv[0] is looked up; empty: our PATH
};

// A run started with pipes, for watching it from outside.
struct StartedProcess {
  pid_t pid = -1;
  int in = -1;   // write end of its stdin, ours to close
  int out = -1;  // read end of its stdout
  int err = -1;  // read end of its stderr; -1 when it goes to stdout or a file
};

// argv[0] is a path, or a bare name looked up on the search path; env is the whole
// environment. pid is -1 when it cannot be started.
StartedProcess StartProcess(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const ProcessOptions& opt);

// Writes input to the run's stdin as it takes it, then closes it; reads its stdout and
// stderr to their end, and reaps it. A run still going after safetyMs is killed. Every
// descriptor of the run is closed afterwards.
ProcessResult FinishProcess(StartedProcess& run, std::string_view input = {},
                            int64_t safetyMs = 120000);

// Reads fd until text appears in seen (what was read is appended), the output ends or
// timeoutMs pass; whether the text is there.
bool ReadUntil(int fd, std::string_view text, std::string& seen, int64_t timeoutMs);

// argv[0] is a path, or a bare name looked up on our own PATH; env is the whole
// environment; dir empty: ours. A non-empty input is the child's stdin, then end of file.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const std::string& dir = {},
                         const std::string& input = {});

// Our own environment without the names in drop, plus extraEnv (NAME=value, replacing ours).
std::vector<std::string> OurEnvWith(const std::vector<std::string>& extraEnv,
                                    const std::vector<std::string>& drop = {});

// RunProcess with OurEnvWith(extraEnv).
ProcessResult RunWithOurEnv(const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv = {},
                            const std::string& dir = {}, const std::string& input = {});

}  // namespace support
