#pragma once
// What the zip part runs and the unzip group runs share: children started with the held
// signals in their default state, watched by pidfd, each told to stop at once when one
// thing goes wrong and killed when they have not ended two seconds later, and none left
// unreaped.
#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archivers/info_zip/spawn.h"
#include "host/fd.h"

namespace archivers {

struct ChildRun {
  pid_t pid = -1;
  host::Fd pidFd;
  bool exited = false;
  bool ownGroup = false;  // signals go to its whole process group
};

// What a run gets from us: the held signals and SIGPIPE (which we ignore) in their
// default state, nothing blocked.
SpawnSpec RunSpec();

// A new file for a run's stdout and stderr, ours alone. Invalid, with errno, when it
// cannot be made.
host::Fd OpenHeldOutput(const std::string& path);

// Starts `run`, in a group of its own when `spec` asks for one or a session; false with the
// reason when it did not start or cannot be watched.
bool StartRun(const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, const SpawnSpec& spec, ChildRun& run,
              std::string& error);

// The status of a run whose pidfd said it ended; false when it has not yet. Once the runs
// are being stopped, what a run in a group of its own started goes with it.
bool Reap(ChildRun& run, bool stopping, int& status);

// Stopping the runs: one signal to each still going, SIGKILL to those left after
// kStopGraceMs.
class RunsStop {
 public:
  explicit RunsStop(std::vector<ChildRun>& runs) : runs_(runs) {}
  bool started() const { return killAt_ >= 0; }
  // Sends `signal` the first time; later calls do nothing.
  void Start(int signal);
  // How long poll may wait: -1 for as long as it takes. Past the grace the runs left are
  // killed, and the wait is for their exits.
  int PollTimeout();

 private:
  std::vector<ChildRun>& runs_;
  int64_t killAt_ = -1;  // INT64_MAX once SIGKILL went
};

// Every run still going killed and reaped, every pidfd closed.
void KillAndReapRest(std::vector<ChildRun>& runs);

}  // namespace archivers
