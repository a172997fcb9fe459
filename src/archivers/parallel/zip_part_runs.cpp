#include "archivers/parallel/zip_part_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "archivers/info_zip/spawn.h"
#include "host/fd.h"
#include "host/monotonic_clock.h"
#include "host/write_all.h"

namespace archivers {
namespace {


struct Run {
  pid_t pid = -1;
  host::Fd pidFd;
  host::Fd in;
  size_t fed = 0;
  bool exited = false;
  bool ownGroup = false;
};

// A held output file, on the screen.
void ShowFile(const std::string& path) {
  const host::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return;
  char buf[65536];
  ssize_t got;
  while ((got = ::read(fd.get(), buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR)) {
    // A screen that went away takes nothing more; the runs still count.
    if (got > 0) host::WriteAll(1, buf, static_cast<size_t>(got));
  }
}

std::string Describe(size_t index, int status) {
  const std::string which = "zip (part " + std::to_string(index + 1) + ")";
  if (WIFEXITED(status)) return which + " ended with exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return which + " was ended by signal " + std::to_string(WTERMSIG(status));
  return which + " ended abnormally";
}

bool Spawn(const std::string& program, const std::vector<std::string>& env, const PartJob& job,
           Run& run, std::string& error) {
  host::Fd inRead, inWrite;
  if (!host::MakePipe(inRead, inWrite)) {
    error = std::strerror(errno);
    return false;
  }
  host::Fd out;
  if (!job.heldOutput.empty()) {
    out.Reset(::open(job.heldOutput.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.Valid()) {
      error = std::strerror(errno);
      return false;
    }
  }
  SpawnSpec spec;
  spec.stdinFd = inRead.get();
  spec.outputFd = out.get();
  // zip gets the signals we hold, in their default state, and SIGPIPE, which we ignore.
  spec.defaults = HeldSignals::Set();
  sigaddset(&spec.defaults, SIGPIPE);
  spec.clearMask = true;
  // The one on our terminal stays in its foreground group, as a single run would.
  spec.newGroup = !(job.heldOutput.empty() && (::isatty(1) == 1 || ::isatty(2) == 1));
  run.ownGroup = spec.newGroup;
  const int rc = Spawn(program, job.argv, env, spec, run.pid, run.pidFd);
  inRead.Close();
  out.Close();
  if (rc != 0) {
    run.pid = -1;
    error = std::strerror(rc);
    return false;
  }
  run.in = std::move(inWrite);
  ::fcntl(run.in.get(), F_SETFL, O_NONBLOCK);
  if (job.feed.empty()) run.in.Close();
  if (!run.pidFd.Valid()) {
    error = std::string("cannot watch it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

PartsOutcome RunZipParts(const std::string& program, const std::vector<std::string>& env,
                         const std::vector<PartJob>& jobs, HeldSignals& signals,
                         const PartDone& done) {
  PartsOutcome outcome;
  std::vector<Run> runs(jobs.size());
  int64_t killAt = -1;  // SIGTERM sent to every run; SIGKILL follows at this time
  auto stop = [&](std::string problem, int sig = SIGTERM) {
    if (outcome.problem.empty()) outcome.problem = std::move(problem);
    if (killAt >= 0) return;
    for (Run& r : runs) {
      if (r.pid > 0 && !r.exited) SignalChild(r.pid, r.ownGroup, sig);
    }
    killAt = host::MonotonicMs() + kStopGraceMs;
  };

  std::fflush(nullptr);
  for (size_t i = 0; i < jobs.size() && killAt < 0; ++i) {
    std::string error;
    if (!Spawn(program, env, jobs[i], runs[i], error)) {
      stop("cannot start zip (part " + std::to_string(i + 1) + "): " + error);
    }
  }

  size_t shown = 1;   // the first run whose held output is not on the screen yet
  size_t handed = 0;  // the first run not yet handed to `done`
  std::vector<pollfd> fds;
  std::vector<std::pair<size_t, bool>> slots;  // (run, its stdin rather than its exit)
  while (true) {
    fds.clear();
    slots.clear();
    fds.push_back({signals.fd(), POLLIN, 0});
    for (size_t i = 0; i < runs.size(); ++i) {
      Run& r = runs[i];
      if (r.pid > 0 && !r.exited && r.pidFd.Valid()) {
        fds.push_back({r.pidFd.get(), POLLIN, 0});
        slots.emplace_back(i, false);
      }
      if (r.in.Valid()) {
        fds.push_back({r.in.get(), POLLOUT, 0});
        slots.emplace_back(i, true);
      }
    }
    if (slots.empty()) break;

    int timeout = -1;
    if (killAt >= 0 && killAt != INT64_MAX) {
      const int64_t now = host::MonotonicMs();
      if (now >= killAt) {
        for (Run& r : runs) {
          if (r.pid > 0 && !r.exited) SignalChild(r.pid, r.ownGroup, SIGKILL);
        }
        killAt = INT64_MAX;  // nothing more to send; wait for the exits
        continue;
      }
      timeout = static_cast<int>(killAt - now);
    }
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) {
      stop(std::string("cannot wait for zip: ") + std::strerror(errno));
      break;  // the runs still going are killed and reaped below
    }
    if (ready <= 0) continue;

    if (fds[0].revents != 0 && killAt < 0 && signals.Take() != 0) {
      stop("interrupted", signals.taken());
    }
    for (size_t k = 0; k < slots.size(); ++k) {
      if (fds[k + 1].revents == 0) continue;
      const auto [i, isInput] = slots[k];
      Run& r = runs[i];
      if (!isInput) {
        int status = 0;
        // What a stopped run started must not outlive it.
        if (killAt >= 0 && r.ownGroup) SignalChild(r.pid, true, SIGKILL);
        if (::waitpid(r.pid, &status, WNOHANG) == r.pid) {
          r.exited = true;
          r.pidFd.Close();
          if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) stop(Describe(i, status));
        }
      } else {
        FeedSome(r.in, jobs[i].feed, r.fed);
      }
    }
    // A failed run's screen would only be shown again by the one zip after.
    while (killAt < 0 && shown < runs.size() && runs[shown - 1].exited && runs[shown].exited) {
      ShowFile(jobs[shown++].heldOutput);
    }
    while (killAt < 0 && handed < runs.size() && runs[handed].exited) {
      std::string error;
      if (!done(handed++, error)) stop(error);
    }
  }

  for (Run& r : runs) {
    r.in.Close();
    r.pidFd.Close();
    if (r.pid > 0 && !r.exited) {  // a run we could not watch, or could wait for no more
      SignalChild(r.pid, r.ownGroup, SIGKILL);
      int status = 0;
      while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  // A Ctrl+C reaches the runs and us at once; their deaths are not the failure then.
  outcome.interrupted = signals.Take();
  outcome.allGood = outcome.problem.empty() && outcome.interrupted == 0 && handed == runs.size();
  return outcome;
}

}  // namespace archivers
