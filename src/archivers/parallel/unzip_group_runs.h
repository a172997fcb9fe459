#pragma once
// Several unzip runs at once over groups of one archive's entries. Each runs in a session
// of its own with nothing on stdin, so none can ask a question, and writes to a file of its
// own, handed over once it and every run before it have ended, so the screen can read as
// one run's. A run's exit code stops no other: it is one group's verdict. An interrupt is
// passed to every run, and each is killed if it has not ended two seconds later.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/held_signals.h"

namespace archivers {

using host::HeldSignals;

struct GroupJob {
  std::vector<std::string> argv;  // argv[0] first
  std::string output;             // a new file for stdout and stderr
};

struct GroupsOutcome {
  bool allRan = false;     // every run started and exited by itself
  std::string problem;     // otherwise: what went wrong, in words
  std::vector<int> codes;  // each run's exit code; -1 for one that did not exit by itself
  int interrupted = 0;     // a held signal that came while they ran
};

// Told of each run, in order, once it and every run before it have ended by themselves.
using GroupEnded = std::function<void(size_t group)>;

GroupsOutcome RunUnzipGroups(const std::string& program, const std::vector<std::string>& env,
                             const std::string& workDir, const std::vector<GroupJob>& jobs,
                             HeldSignals& signals, const GroupEnded& ended);

}  // namespace archivers
