#pragma once
// What the archiver benchmarks share: one timed run of a program with the zip-core setting
// ours alone decides, the seeded generator their made-up files come from, and a path on the
// drive C: that is "/".
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct TimedRun {
  double ms = 0;    // from the fork to the reaped end
  int code = -1;    // -1 when a signal ended it
  long peakKb = 0;  // ru_maxrss: the largest of the process and the children it waited for
};

struct TimedRunOptions {
  std::vector<std::string> extraEnv;  // NAME=value, added to ours
  std::filesystem::path input;        // stdin; empty: /dev/null
  std::filesystem::path output;       // stdout and stderr, made or emptied; empty: /dev/null
};

// Runs argv (argv[0] looked up on PATH) in cwd with VELMORE_ZIP_CORES dropped from our
// environment unless extraEnv sets it. Throws when it cannot fork.
TimedRun RunTimed(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                  const TimedRunOptions& opt = {});

// One step of a 32-bit xorshift: the same files from the same seed on every machine.
uint32_t Next(uint32_t& x);

// The DOS spelling of an absolute path, C: being "/".
std::string DosPath(const std::filesystem::path& p);

}  // namespace bench
