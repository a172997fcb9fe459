#include "archivers/parallel/child_runs.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "host/held_signals.h"

namespace archivers {

SpawnSpec RunSpec() {
  SpawnSpec spec;
  spec.defaults = host::HeldSignals::Set();
  sigaddset(&spec.defaults, SIGPIPE);
  spec.clearMask = true;
  return spec;
}

host::Fd OpenHeldOutput(const std::string& path) {
  return host::Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

bool StartRun(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const SpawnSpec& spec, ChildRun& run,
              std::string& error) {
  run.ownGroup = spec.newGroup || spec.newSession;
  const int rc = Spawn(program, argv, env, spec, run.pid, run.pidFd);
  if (rc != 0) {
    run.pid = -1;
    error = std::strerror(rc);
    return false;
  }
  if (!run.pidFd.Valid()) {
    error = std::string("cannot watch it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool Reap(ChildRun& run, bool stopping, int& status) {
  if (stopping && run.ownGroup) SignalChild(run.pid, true, SIGKILL);
  if (::waitpid(run.pid, &status, WNOHANG) != run.pid) return false;
  run.exited = run.reaped = true;
  run.pidFd.Close();
  return true;
}

void KillAndReapRest(std::vector<ChildRun>& runs) {
  for (ChildRun& r : runs) {
    r.pidFd.Close();
    if (r.pid > 0 && !r.exited) {  // a run we could not watch, or could wait for no more
      SignalChild(r.pid, r.ownGroup, SIGKILL);
      int status = 0;
      while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
      }
      r.exited = r.reaped = true;
    }
  }
}

}  // namespace archivers
