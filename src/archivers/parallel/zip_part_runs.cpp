#include "archivers/parallel/zip_part_runs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "archivers/info_zip/child_process.h"
#include "archivers/parallel/child_runs.h"
#include "host/fd.h"
#include "host/path_files.h"
#include "host/write_all.h"

namespace archivers {
namespace {

// A held output file, on the screen.
void ShowFile(const std::string& path) {
  const host::Fd fd = host::OpenToRead(path);
  if (!fd.Valid()) return;
  char buf[65536];
  ssize_t got;
  while ((got = host::ReadSome(fd.get(), buf, sizeof buf)) > 0) {
    // A screen that went away takes nothing more; the runs still count.
    host::WriteAll(1, buf, static_cast<size_t>(got));
  }
}

std::string Describe(size_t index, int status) {
  const std::string which = "zip (part " + std::to_string(index + 1) + ")";
  if (WIFEXITED(status))
    return which + " ended with exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return which + " was ended by signal " + std::to_string(WTERMSIG(status));
  return which + " ended abnormally";
}

bool StartPart(const std::string& program, const std::vector<std::string>& env, const PartJob& job,
               WatchedChild& run, std::string& error) {
  host::Fd inRead, inWrite;
  if (!host::MakePipe(inRead, inWrite)) {
    error = std::strerror(errno);
    return false;
  }
  host::Fd out;
  if (!job.heldOutput.empty()) {
    out = host::CreateNewFile(job.heldOutput, 0600);
    if (!out.Valid()) {
      error = std::strerror(errno);
      return false;
    }
  }
  SpawnSpec spec = RunSpec();
  spec.stdinFd = inRead.get();
  spec.outputFd = out.get();
  // The one on our terminal stays in its foreground group, as a single run would.
  spec.newGroup = !(job.heldOutput.empty() && (host::IsTerminal(1) || host::IsTerminal(2)));
  const bool started = StartRun(program, job.argv, env, spec, run, error);
  if (run.pid < 0) return false;
  run.in = std::move(inWrite);
  run.feed = job.feed;
  host::SetNonBlocking(run.in.get());
  if (job.feed.empty()) run.in.Close();
  return started;
}

}  // namespace

PartsOutcome RunZipParts(const std::string& program, const std::vector<std::string>& env,
                         const std::vector<PartJob>& jobs, HeldSignals& signals,
                         const PartDone& done) {
  PartsOutcome outcome;
  std::vector<WatchedChild> runs(jobs.size());
  host::ChildWait wait(runs, kStopGraceMs);
  wait.signals = &signals;
  auto stop = [&](std::string problem, int sig = SIGTERM) {
    if (outcome.problem.empty()) outcome.problem = std::move(problem);
    wait.Stop(sig);
  };

  std::fflush(nullptr);
  for (size_t i = 0; i < jobs.size() && !wait.stopping(); ++i) {
    std::string error;
    if (!StartPart(program, env, jobs[i], runs[i], error)) {
      stop("cannot start zip (part " + std::to_string(i + 1) + "): " + error);
    }
  }

  size_t shown = 1;   // the first run whose held output is not on the screen yet
  size_t handed = 0;  // the first run not yet handed to `done`
  wait.interruptedBy = [&](int sig) { stop("interrupted", sig); };
  wait.ended = [&](size_t i) {
    int status = 0;
    if (Reap(runs[i], wait.stopping(), status) && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      stop(Describe(i, status));
    }
  };
  wait.afterEvents = [&] {
    // A failed run's screen would only be shown again by the one zip after.
    while (!wait.stopping() && shown < runs.size() && runs[shown - 1].exited &&
           runs[shown].exited) {
      ShowFile(jobs[shown++].heldOutput);
    }
    while (!wait.stopping() && handed < runs.size() && runs[handed].exited) {
      std::string error;
      if (!done(handed++, error)) stop(error);
    }
  };
  wait.pollFailed = [&](int error) {
    stop(std::string("cannot wait for zip: ") + std::strerror(error));
  };
  wait.Run();  // the runs still going are killed and reaped below

  for (WatchedChild& r : runs) r.in.Close();
  KillAndReapRest(runs);
  // A Ctrl+C reaches the runs and us at once; their deaths are not the failure then.
  outcome.interrupted = signals.Take();
  outcome.allGood = outcome.problem.empty() && outcome.interrupted == 0 && handed == runs.size();
  return outcome;
}

}  // namespace archivers
