#pragma once
// Several zip runs at once, each with its own names on stdin. The first writes to our
// screen as one run would; each other one writes to a file of its own, shown once the runs
// before it have ended, so the screen reads as one run's would. The interrupting signals
// are held meanwhile, so that whoever runs the parts can remove their files before the
// signal takes effect.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/held_signals.h"

namespace archivers {

using host::HeldSignals;

struct PartJob {
  std::vector<std::string> argv;  // argv[0] first
  std::string feed;               // on stdin, then end of file
  std::string heldOutput;         // a new file for stdout and stderr; empty: ours
};

struct PartsOutcome {
  bool allGood = false;  // every run started and exited with 0
  std::string problem;   // otherwise: the first thing that went wrong, in words
  int interrupted = 0;   // a held signal that came while they ran
};

// Told of each part, in order, once it and every part before it have ended well; false,
// with the reason, stops the rest as a failed part would.
using PartDone = std::function<bool(size_t part, std::string& error)>;

// Runs every job, `program` with the job's argv and `env`. When one fails, `done` refuses
// a part, or a held signal comes, the others are stopped (SIGTERM, then SIGKILL after two
// seconds) and no more output is shown; either way every run has ended when this returns.
PartsOutcome RunZipParts(const std::string& program, const std::vector<std::string>& env,
                         const std::vector<PartJob>& jobs, HeldSignals& signals,
                         const PartDone& done);

}  // namespace archivers
