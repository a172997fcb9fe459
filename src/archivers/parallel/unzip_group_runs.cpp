/*
 * Starts one unzip per job, waits for them together and reports how they ended. RunUnzipGroups
 * hooks its callbacks into a ChildWait: one records exit codes, another hands finished runs to the
 * caller in job order, and the rest turn an interrupt or a failed poll into a stop. The first
 * problem ends the handing over, and whatever still runs is killed and reaped before the outcome
 * is settled.
 */
#include "archivers/parallel/unzip_group_runs.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "archivers/info_zip/child_process.h"
#include "archivers/parallel/child_runs.h"
#include "archivers/parallel/zip_part_runs.h"
#include "host/fd.h"
#include "host/path_files.h"

namespace archivers {
namespace {

bool StartGroup(const std::string& program, const std::vector<std::string>& env,
                const std::string& workDir, const GroupJob& job, WatchedChild& run,
                std::string& error) {
  const host::Fd out = host::CreateNewFile(job.output, 0600);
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
  std::vector<WatchedChild> runs(jobs.size());
  host::ChildWait wait(runs, kStopGraceMs);
  wait.signals = &signals;
  // Stopping one run can bring on further failures, so only the first problem is kept as the
  // cause.
  auto stop = [&](int signal, std::string problem) {
    if (outcome.problem.empty()) outcome.problem = std::move(problem);
    wait.Stop(signal);
  };

  // Pending stdio output is written out before any child starts.
  std::fflush(nullptr);
  for (size_t i = 0; i < jobs.size() && !wait.stopping(); ++i) {
    std::string error;
    if (!StartGroup(program, env, workDir, jobs[i], runs[i], error)) {
      stop(SIGTERM, "cannot start unzip (group " + std::to_string(i + 1) + "): " + error);
    }
  }

  size_t told = 0;  // the first run not yet handed to `ended`
  wait.interruptedBy = [&](int signal) { stop(signal, "interrupted"); };
  wait.ended = [&](size_t i) {
    int status = 0;
    if (!Reap(runs[i], wait.stopping(), status)) return;
    if (WIFEXITED(status)) {
      // A nonzero code is only recorded; the other runs go on.
      outcome.codes[i] = WEXITSTATUS(status);
    } else if (!wait.stopping()) {
      stop(SIGTERM, "unzip (group " + std::to_string(i + 1) + ") was ended by signal " +
                        std::to_string(WTERMSIG(status)));
    }
  };
  // Runs may end in any order, but `told` moves only over an unbroken row of ended ones. If the
  // third ends before the second, it waits; once the second ends, both are handed over in the same
  // pass.
  wait.afterEvents = [&] {
    while (!wait.stopping() && told < runs.size() && runs[told].exited) ended(told++);
  };
  wait.pollFailed = [&](int error) {
    stop(SIGTERM, std::string("cannot wait for unzip: ") + std::strerror(error));
  };
  wait.Run();

  KillAndReapRest(runs);
  outcome.interrupted = signals.Take();
  // A signal taken here counts even if every run had already been handed over, so allRan is then
  // false although all codes are filled in.
  outcome.allRan = outcome.problem.empty() && outcome.interrupted == 0 && told == runs.size();
  return outcome;
}

}  // namespace archivers
