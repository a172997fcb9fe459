#pragma once
// Starting one child program: posix_spawn with an argv and an environment, never a shell,
// its standard descriptors given, and a pidfd to wait on.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "host/fd.h"

namespace archivers {

// What the child gets besides its program, argv (argv[0] first) and whole environment.
struct SpawnSpec {
  int stdinFd = -1;        // dup'd to 0; -1: ours, unless stdinNull
  bool stdinNull = false;  // /dev/null on 0
  int outputFd = -1;       // dup'd to 1 and 2; -1: ours
  std::string workDir;     // empty: ours
  sigset_t defaults{};     // signals the child gets in their default state
  bool clearMask = false;  // the child starts with no signal blocked
  bool newSession = false;
};

// 0 and the child's pid, or posix_spawn's error. The pidfd is not valid where the kernel
// has none to give.
int Spawn(const std::string& program, const std::vector<std::string>& argv,
          const std::vector<std::string>& env, const SpawnSpec& spec, pid_t& pid, host::Fd& pidFd);

}  // namespace archivers
