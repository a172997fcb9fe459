/*
 * Starts a child with default signal handling, collects its status once it has ended, and kills
 * what is left over. StartRun fills in the WatchedChild, Reap marks it as exited, and
 * KillAndReapRest uses that mark and the pid to find children still owed a wait.
 */
#include "archivers/parallel/child_runs.h"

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

bool StartRun(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const SpawnSpec& spec, WatchedChild& run,
              std::string& error) {
  run.ownGroup = spec.newGroup || spec.newSession;
  const int rc = host::Spawn(program, argv, env, spec, run.pid, run.pidFd);
  if (rc != 0) {
    // With -1 KillAndReapRest passes this run by; when only the watching fails the pid stays, so
    // that the child is still killed and waited for.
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

bool Reap(WatchedChild& run, bool stopping, int& status) {
  // The group is killed before the reap, while the unreaped child still keeps its pid from being
  // used again.
  if (stopping && run.ownGroup) host::SignalChild(run.pid, true, SIGKILL);
  if (!host::ReapIfEnded(run.pid, status)) return false;
  run.exited = run.reaped = true;
  run.pidFd.Close();
  return true;
}

void KillAndReapRest(std::vector<WatchedChild>& runs) {
  for (WatchedChild& r : runs) {
    r.pidFd.Close();
    if (r.pid > 0 && !r.exited) {  // a run we could not watch, or could wait for no more
      host::SignalChild(r.pid, r.ownGroup, SIGKILL);
      host::WaitForExit(r.pid);
      r.exited = r.reaped = true;
    }
  }
}

}  // namespace archivers
