/*
 * Finds the living processes below a given one by reading /proc. Descendants takes one pass over
 * all processes, sorts them by parent and follows the links down from the root. WaitForDescendant
 * repeats that until a name turns up, and StillRuns checks one process found earlier.
 */
#include "process_tree.h"

#include <dirent.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "support/read_file.h"

namespace proctree {
namespace {

struct Stat {
  Process process;
  char state = 0;
  pid_t parent = 0;
};

bool ReadStat(pid_t pid, Stat& out) {
  // A process that ends while it is read leaves what was read, never a throw.
  const std::string text = support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t open = text.find('(');
  // The last parenthesis ends the name, since a name may hold some itself: "12 (a) b) S 1" gives
  // "a) b".
  const size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  out.process.pid = pid;
  out.process.name = text.substr(open + 1, close - open - 1);
  // After the name: state, parent, then fields 5 to 21, then the start time.
  std::istringstream rest(text.substr(close + 1));
  rest >> out.state >> out.parent;
  std::string skip;
  // Seventeen fields are passed over, which leaves the stream at field 22.
  for (int field = 5; field <= 21; ++field) rest >> skip;
  rest >> out.process.startTime;
  return static_cast<bool>(rest);
}

}  // namespace

std::vector<Process> Descendants(pid_t root) {
  std::multimap<pid_t, Stat> byParent;
  if (DIR* proc = ::opendir("/proc")) {
    while (const dirent* e = ::readdir(proc)) {
      // Only entries that start with a digit are processes; "self" and the like are not.
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      Stat s;
      if (ReadStat(std::stoi(e->d_name), s) && s.state != 'Z') byParent.emplace(s.parent, s);
    }
    ::closedir(proc);
  }
  std::vector<Process> found;
  // A stack of processes whose children are still to be looked up. The root itself does not go
  // into the result.
  std::vector<pid_t> parents{root};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [from, to] = byParent.equal_range(parent);
    for (auto it = from; it != to; ++it) {
      found.push_back(it->second.process);
      parents.push_back(it->second.process.pid);
    }
  }
  return found;
}

std::vector<Process> WaitForDescendant(pid_t root, const std::string& name, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    std::vector<Process> all = Descendants(root);
    for (const Process& p : all) {
      if (p.name == name) return all;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return {};
}

bool StillRuns(const Process& p) {
  Stat s;
  // The start time tells a new process with the same pid from the one meant.
  return ReadStat(p.pid, s) && s.process.startTime == p.startTime && s.state != 'Z';
}

}  // namespace proctree
