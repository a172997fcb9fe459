#include "archivers/parallel/unzip_group_runs.h"

#include <poll.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archivers/parallel/child_runs.h"
#include "archivers/parallel/zip_part_runs.h"
#include "host/fd.h"

namespace archivers {
namespace {

bool StartGroup(const std::string& program, const std::vector<std::string>& env,
                const std::string& workDir, const GroupJob& job, ChildRun& run,
                std::string& error) {
  const host::Fd out = OpenHeldOutput(job.output);
  if (!out.Valid()) {
    error = std::strerror(errno);
    return false;
  }
  SpawnSpec spec = RunSpec();
  spec.stdinNull = true;
  spec.outputFd = out.get();
  spec.workDir = workDir;
  // A session of its own: no terminal to ask on, and the keyboard's signals come from us.
  spec.newSession = true;
  return StartRun(program, job.argv, env, spec, run, error);
}

}  // namespace

GroupsOutcome RunUnzipGroups(const std::string& program, const std::vector<std::string>& env,
                             const std::string& workDir, const std::vector<GroupJob>& jobs,
                             HeldSignals& signals, const GroupEnded& ended) {
  GroupsOutcome outcome;
  outcome.codes.assign(jobs.size(), -1);
  std::vector<ChildRun> runs(jobs.size());
  RunsStop stopping(runs);
  auto stop = [&](int signal, std::string problem) {
    if (outcome.problem.empty()) outcome.problem = std::move(problem);
    stopping.Start(signal);
  };

  std::fflush(nullptr);
  for (size_t i = 0; i < jobs.size() && !stopping.started(); ++i) {
    std::string error;
    if (!StartGroup(program, env, workDir, jobs[i], runs[i], error)) {
      stop(SIGTERM, "cannot start unzip (group " + std::to_string(i + 1) + "): " + error);
    }
  }

  size_t told = 0;  // the first run not yet handed to `ended`
  std::vector<pollfd> fds;
  std::vector<size_t> slots;
  while (true) {
    fds.assign(1, {signals.fd(), POLLIN, 0});
    slots.clear();
    for (size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].pid > 0 && !runs[i].exited && runs[i].pidFd.Valid()) {
        fds.push_back({runs[i].pidFd.get(), POLLIN, 0});
        slots.push_back(i);
      }
    }
    if (slots.empty()) break;
    const int ready = ::poll(fds.data(), fds.size(), stopping.PollTimeout());
    if (ready < 0 && errno != EINTR) {
      stop(SIGTERM, std::string("cannot wait for unzip: ") + std::strerror(errno));
      break;
    }
    if (ready <= 0) continue;
    if (fds[0].revents != 0 && !stopping.started()) {
      if (const int signal = signals.Take(); signal != 0) stop(signal, "interrupted");
    }
    for (size_t k = 0; k < slots.size(); ++k) {
      if (fds[k + 1].revents == 0) continue;
      int status = 0;
      if (!Reap(runs[slots[k]], stopping.started(), status)) continue;
      if (WIFEXITED(status)) {
        outcome.codes[slots[k]] = WEXITSTATUS(status);
      } else if (!stopping.started()) {
        stop(SIGTERM, "unzip (group " + std::to_string(slots[k] + 1) + ") was ended by signal " +
                          std::to_string(WTERMSIG(status)));
      }
    }
    while (!stopping.started() && told < runs.size() && runs[told].exited) ended(told++);
  }

  KillAndReapRest(runs);
  outcome.interrupted = signals.Take();
  outcome.allRan = outcome.problem.empty() && outcome.interrupted == 0 && told == runs.size();
  return outcome;
}

}  // namespace archivers
