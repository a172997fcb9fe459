#pragma once
// Runs a program as a shell would without a terminal: its own session (no controlling
// terminal), stdin from /dev/null or the given input, stdout and stderr kept apart. No
// shell in between.
#include <string>
#include <vector>

namespace support {

struct ProcessResult {
  int exitCode = -1;  // -1 when a signal ended it or it could not be started
  std::string out;
  std::string err;
};

// argv[0] is a path, or a bare name looked up on our own PATH; env is the whole
// environment; dir empty: ours. A non-empty input is the child's stdin, then end of file.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const std::string& dir = {},
                         const std::string& input = {});

// The same with our own environment plus extraEnv (NAME=value, replacing ours).
ProcessResult RunWithOurEnv(const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv = {},
                            const std::string& dir = {}, const std::string& input = {});

}  // namespace support
