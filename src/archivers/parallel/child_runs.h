#pragma once
// What the zip part runs and the unzip group runs share besides the wait: children started
// with the held signals in their default state, watched by pidfd, and none left unreaped.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "host/child_spawn.h"
#include "host/child_wait.h"
#include "host/fd.h"

namespace archivers {

using host::WatchedChild;
using host::SpawnSpec;

// What a run gets from us: the held signals and SIGPIPE (which we ignore) in their
// default state, nothing blocked.
SpawnSpec RunSpec();

// Starts `run`, in a group of its own when `spec` asks for one or a session; false with the
// reason when it did not start or cannot be watched.
bool StartRun(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const SpawnSpec& spec, WatchedChild& run,
              std::string& error);

// The status of a run whose pidfd said it ended; false when it has not yet. Once the runs
// are being stopped, what a run in a group of its own started goes with it.
bool Reap(WatchedChild& run, bool stopping, int& status);

// Every run still going killed and reaped, every pidfd closed.
void KillAndReapRest(std::vector<WatchedChild>& runs);

}  // namespace archivers
