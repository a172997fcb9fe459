#pragma once
// The processes below one, read from /proc: for tests that a program's children and
// theirs are gone when it is.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace proctree {

struct Process {
  pid_t pid = -1;
  std::string name;        // as in /proc/PID/stat, without the parentheses
  uint64_t startTime = 0;  // in clock ticks since boot: a pid used again differs in it
};

// Every living (not zombie) descendant of `root`, children and theirs.
std::vector<Process> Descendants(pid_t root);

// Waits, for up to timeoutMs of real time, until a descendant of `root` of that name runs;
// then gives all of root's descendants. Empty when none came.
std::vector<Process> WaitForDescendant(pid_t root, const std::string& name, int timeoutMs);

// Whether that process (the same one, not a later one with its pid) still lives, zombies
// not counted.
bool StillRuns(const Process& p);

}  // namespace proctree
