#pragma once
// Starting one child program: posix_spawn with an argv and an environment, never a shell,
// its standard descriptors given, and a pidfd to wait on; signalling it, feeding its stdin
// and collecting its exit.
#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/fd.h"

namespace host {

// What the child gets besides its program, argv (argv[0] first) and whole environment.
struct SpawnSpec {
  int stdinFd = -1;        // dup'd to 0; -1: ours, unless stdinNull
  bool stdinNull = false;  // /dev/null on 0
  int outputFd = -1;       // dup'd to 1 and 2; -1: ours
  std::string workDir;     // empty: ours
  sigset_t defaults{};     // signals the child gets in their default state
  bool clearMask = false;  // the child starts with no signal blocked
  const sigset_t* mask = nullptr;  // else, when given, the child starts with this mask
  bool newSession = false;  // a session of its own, and so a process group of its own
  bool newGroup = false;    // a process group of its own, in our session
};

// 0 and the child's pid, or posix_spawn's error. The pidfd is not valid where the kernel
// has none to give.
int Spawn(const std::string& program, const std::vector<std::string>& argv,
          const std::vector<std::string>& env, const SpawnSpec& spec, pid_t& pid, Fd& pidFd);

// Writes to a child's non-blocking stdin what the pipe takes now of `data` past `fed`, and
// closes it once all is written or the child stopped reading (EPIPE: its exit says why).
void FeedSome(Fd& in, std::string_view data, size_t& fed);

// A descriptor that polls readable once the child `pid` has ended; invalid where the kernel
// has none to give.
Fd PidFdOf(pid_t pid);

// The strings as the argv or envp of an exec: pointers into them, then a null. They must
// outlive the result.
std::vector<char*> CStrings(const std::vector<std::string>& strings);

// Sends `sig` to a child that Spawn started, and to its whole process group when it has
// one of its own, so that what it started goes too. Only while it is not yet reaped: till
// then its pid and its group's id are not anyone else's.
void SignalChild(pid_t pid, bool ownGroup, int sig);

// The wait status of a child once it has ended, waiting for it as long as it takes.
int WaitForExit(pid_t pid);
// True, with its wait status, when the child has ended; false at once while it runs.
bool ReapIfEnded(pid_t pid, int& status);

}  // namespace host
