/*
 * Turns a SpawnSpec into posix_spawn file actions and attributes, starts the program and opens a
 * pidfd for it. The remaining functions serve the running child: its stdin is fed piece by piece,
 * it is signalled, and it is reaped by a blocking or a non-blocking wait. Reaping frees the pid
 * for reuse, so signals must come before it.
 */
#include "host/child_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// Ties the two posix_spawn objects to a scope, so that both returns of Spawn destroy them. Not
// copyable: two copies would destroy the same object twice.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

}  // namespace

int Spawn(const std::string& program, const std::vector<std::string>& argv,
          const std::vector<std::string>& env, const SpawnSpec& spec, pid_t& pid, Fd& pidFd) {
  SpawnSetup setup;
  if (spec.stdinNull) {
    ::posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  } else if (spec.stdinFd >= 0) {
    ::posix_spawn_file_actions_adddup2(&setup.actions, spec.stdinFd, 0);
  }
  if (spec.outputFd >= 0) {
    ::posix_spawn_file_actions_adddup2(&setup.actions, spec.outputFd, 1);
    ::posix_spawn_file_actions_adddup2(&setup.actions, spec.outputFd, 2);
  }
  // File actions run in the child before the exec, so a relative program path is looked up from
  // workDir.
  if (!spec.workDir.empty()) {
    ::posix_spawn_file_actions_addchdir_np(&setup.actions, spec.workDir.c_str());
  }
  short flags = POSIX_SPAWN_SETSIGDEF;
  ::posix_spawnattr_setsigdefault(&setup.attr, &spec.defaults);
  if (spec.clearMask) {
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&setup.attr, &none);
    flags = static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK);
  } else if (spec.mask != nullptr) {
    ::posix_spawnattr_setsigmask(&setup.attr, spec.mask);
    flags = static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK);
  }
  // A session leader already leads its own group and setpgid on it fails, so newSession wins when
  // both are set.
  if (spec.newSession) {
    flags = static_cast<short>(flags | POSIX_SPAWN_SETSID);
  } else if (spec.newGroup) {
    ::posix_spawnattr_setpgroup(&setup.attr, 0);
    flags = static_cast<short>(flags | POSIX_SPAWN_SETPGROUP);
  }
  ::posix_spawnattr_setflags(&setup.attr, flags);

  std::vector<char*> args = CStrings(argv);
  std::vector<char*> envp = CStrings(env);
  const int rc =
      ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, args.data(), envp.data());
  if (rc != 0) return rc;
  pidFd = PidFdOf(pid);
  return 0;
}

Fd PidFdOf(pid_t pid) { return Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))); }

std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

void FeedSome(Fd& in, std::string_view data, size_t& fed) {
  // With 10 bytes and fed at 4, a write taking 3 leaves fed at 7 and the pipe open; the next 3
  // reach 10 and close it, giving the child its end of input. Empty data closes at once.
  const ssize_t w = ::write(in.get(), data.data() + fed, data.size() - fed);
  if (w > 0) fed += static_cast<size_t>(w);
  if ((w < 0 && errno != EAGAIN && errno != EINTR) || fed == data.size()) in.Close();
}

void SignalChild(pid_t pid, bool ownGroup, int sig) {
  // kill takes 0 as the caller's own group and -1 as every process it may signal, so an unset pid
  // must stop here.
  if (pid <= 0) return;
  if (!ownGroup || ::kill(-pid, sig) != 0) ::kill(pid, sig);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// waitpid gives 0 while the child runs and -1 on an error; both read as false.
bool ReapIfEnded(pid_t pid, int& status) { return ::waitpid(pid, &status, WNOHANG) == pid; }

}  // namespace host
