#pragma once
// Runs a program as a shell would without a terminal: its own session (no controlling
// terminal), stdin from /dev/null, stdout and stderr kept apart. No shell in between.
#include <string>
#include <vector>

namespace e2e {

struct ProcessResult {
  int exitCode = -1;  // -1 when a signal ended it or it could not be started
  std::string out;
  std::string err;
};

// argv[0] is a path; env is the whole environment; dir empty: ours.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const std::string& dir = {});

// The same with our own environment plus extraEnv (NAME=value, replacing ours).
ProcessResult RunWithOurEnv(const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv = {},
                            const std::string& dir = {});

// A fresh directory, removed with its contents at the end: /tmp/velmore-<label>-XXXXXX, or
// with no label /tmp/vmXXXXXX, a plain 8.3 name whose DOS path no other directory of /tmp
// can change (a long name's alias depends on its neighbours).
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& label = {});
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace e2e
