#include "archivers/parallel/unzip_group_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "archivers/parallel/zip_part_runs.h"
#include "host/fd.h"

namespace archivers {
namespace {

constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int64_t kKillGraceMs = 2000;

int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct Run {
  pid_t pid = -1;
  host::Fd pidFd;
  bool ended = false;
};

bool Spawn(const std::string& program, const std::vector<std::string>& env,
           const std::string& workDir, const GroupJob& job, Run& run, std::string& error) {
  host::Fd out(::open(job.output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  host::Fd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!out.Valid() || !nothing.Valid()) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  ::posix_spawn_file_actions_adddup2(&actions, nothing.get(), 0);
  ::posix_spawn_file_actions_adddup2(&actions, out.get(), 1);
  ::posix_spawn_file_actions_adddup2(&actions, out.get(), 2);
  if (!workDir.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int s : kPassedOn) sigaddset(&defaults, s);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setsigdefault(&attr, &defaults);
  // A session of its own: no terminal to ask on, and the keyboard's signals come from us.
  ::posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  std::vector<char*> argv, envp;
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int rc =
      ::posix_spawn(&run.pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    run.pid = -1;
    error = std::strerror(rc);
    return false;
  }
  run.pidFd.Reset(static_cast<int>(::syscall(SYS_pidfd_open, run.pid, 0)));
  if (!run.pidFd.Valid()) {
    error = std::string("cannot watch it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

GroupsOutcome RunUnzipGroups(const std::string& program, const std::vector<std::string>& env,
                             const std::string& workDir, const std::vector<GroupJob>& jobs,
                             HeldSignals& signals, const GroupEnded& ended) {
  GroupsOutcome outcome;
  outcome.codes.assign(jobs.size(), -1);
  std::vector<Run> runs(jobs.size());
  int64_t killAt = -1;  // the runs were told to stop; SIGKILL follows at this time
  auto stop = [&](int signal, std::string problem) {
    if (outcome.problem.empty()) outcome.problem = std::move(problem);
    if (killAt >= 0) return;
    for (Run& r : runs) {
      if (r.pid > 0 && !r.ended) ::kill(r.pid, signal);
    }
    killAt = NowMs() + kKillGraceMs;
  };

  std::fflush(nullptr);
  for (size_t i = 0; i < jobs.size() && killAt < 0; ++i) {
    std::string error;
    if (!Spawn(program, env, workDir, jobs[i], runs[i], error)) {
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
      if (runs[i].pid > 0 && !runs[i].ended) {
        fds.push_back({runs[i].pidFd.get(), POLLIN, 0});
        slots.push_back(i);
      }
    }
    if (slots.empty()) break;
    int timeout = -1;
    if (killAt >= 0 && killAt != INT64_MAX) {
      const int64_t now = NowMs();
      if (now >= killAt) {
        for (Run& r : runs) {
          if (r.pid > 0 && !r.ended) ::kill(r.pid, SIGKILL);
        }
        killAt = INT64_MAX;
        continue;
      }
      timeout = static_cast<int>(killAt - now);
    }
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) {
      stop(SIGTERM, std::string("cannot wait for unzip: ") + std::strerror(errno));
      break;
    }
    if (ready <= 0) continue;
    if (fds[0].revents != 0 && killAt < 0) {
      if (const int signal = signals.Take(); signal != 0) stop(signal, "interrupted");
    }
    for (size_t k = 0; k < slots.size(); ++k) {
      if (fds[k + 1].revents == 0) continue;
      Run& r = runs[slots[k]];
      int status = 0;
      if (::waitpid(r.pid, &status, WNOHANG) != r.pid) continue;
      r.ended = true;
      r.pidFd.Close();
      if (WIFEXITED(status)) {
        outcome.codes[slots[k]] = WEXITSTATUS(status);
      } else if (killAt < 0) {
        stop(SIGTERM, "unzip (group " + std::to_string(slots[k] + 1) + ") was ended by signal " +
                          std::to_string(WTERMSIG(status)));
      }
    }
    while (killAt < 0 && told < runs.size() && runs[told].ended) ended(told++);
  }

  for (Run& r : runs) {
    if (r.pid > 0 && !r.ended) {
      ::kill(r.pid, SIGKILL);
      int status = 0;
      while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  outcome.interrupted = signals.Take();
  outcome.allRan = outcome.problem.empty() && outcome.interrupted == 0 && told == runs.size();
  return outcome;
}

}  // namespace archivers
