/*
 * Spawns a program, exchanges input and output with it over pipes and reaps it. StartProcess makes
 * the pipes and the child and hands back our ends; FinishProcess takes those over, polls them to
 * their end and turns the wait status into a result. RunProcess joins the two, and RunWithOurEnv
 * supplies the environment from OurEnvWith. To watch a run in between, a caller can use ReadUntil
 * on its output before FinishProcess; what ReadUntil took is then not in the final result.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace support {

namespace {

// No run here takes this long; a hung child must not hang the suite.
constexpr int kSafetyMs = 120000;

// The monotonic clock keeps deadlines in place when the wall clock is set. 2 s and 500000000 ns
// give 2500.
int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A bare name as a shell would find it on the search path; a name with a slash as it is.
std::string ProgramPath(const std::string& name, const std::string& searchPath) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = ::getenv("PATH");
  // The given path wins over PATH, and the fixed pair serves only where PATH is unset. The search
  // is done here because posix_spawn, unlike posix_spawnp, does none.
  std::string_view dirs = !searchPath.empty() ? std::string_view(searchPath)
                          : path             ? std::string_view(path)
                                             : std::string_view("/usr/bin:/bin");
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // An empty entry means the current directory: in "/opt/x::/bin" the middle one gives "./name".
    const std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return name;
}

// A child that ends without reading its input must fail the write, not kill the tests.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipe, old;
  ::sigemptyset(&pipe);
  ::sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, &old);
  const ssize_t put = ::write(fd, data, size);
  // The SIGPIPE of a failed write stays pending while blocked. It is taken off here with a zero
  // timeout, since it would otherwise be delivered as soon as the old mask is back.
  if (put < 0 && errno == EPIPE) {
    const timespec now{};
    ::sigtimedwait(&pipe, nullptr, &now);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return put;
}

// The pointers lead into v's own strings, so v must outlive them and stay unchanged. The closing
// null ends the array for exec.
std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (std::string& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

StartedProcess StartProcess(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const ProcessOptions& opt) {
  StartedProcess run;
  // errToOut wins over errFile when both are given.
  const bool errPipe = !opt.errToOut && opt.errFile.empty();
  // -1 marks a pipe that was not made, which both closing loops skip.
  int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
  auto closeAll = [&] {
    for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]}) {
      if (fd >= 0) ::close(fd);
    }
  };
  // With close-on-exec the child keeps only the copies on 0, 1 and 2. If it held the write end of
  // its own stdin it would never see end of file there.
  if (::pipe2(out, O_CLOEXEC) != 0 || (errPipe && ::pipe2(err, O_CLOEXEC) != 0) ||
      (opt.pipeInput && ::pipe2(in, O_CLOEXEC) != 0)) {
    closeAll();
    return run;
  }
  posix_spawn_file_actions_t fa;
  ::posix_spawn_file_actions_init(&fa);
  if (opt.pipeInput) {
    ::posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  } else {
    ::posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  }
  ::posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  if (errPipe) {
    ::posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  } else if (opt.errToOut) {
    ::posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  } else {
    ::posix_spawn_file_actions_addopen(&fa, 2, opt.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
  }
  // File actions run in order, so a relative errFile is opened from our directory, before the
  // change to dir.
  if (!opt.dir.empty()) ::posix_spawn_file_actions_addchdir_np(&fa, opt.dir.c_str());
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<std::string> a = argv, e = env;
  const std::string program = ProgramPath(a[0], opt.searchPath);
  std::vector<char*> ca = CStrings(a), ce = CStrings(e);
  const int rc = ::posix_spawn(&run.pid, program.c_str(), &fa, &attr, ca.data(), ce.data());
  ::posix_spawn_file_actions_destroy(&fa);
  ::posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself. The pid has no defined value after a failure, so
  // it is set back to -1.
  if (rc != 0) {
    closeAll();
    run.pid = -1;
    return run;
  }
  // The child's ends are closed on our side: while we held a write end, reading the output would
  // never come to an end.
  for (int* fd : {&out[1], &err[1], &in[0]}) {
    if (*fd >= 0) ::close(*fd);
  }
  run.in = in[1];
  run.out = out[0];
  run.err = err[0];
  return run;
}

ProcessResult FinishProcess(StartedProcess& run, std::string_view input, int64_t safetyMs) {
  ProcessResult r;
  // Closing at once gives the child end of file instead of a wait for input that will not come.
  if (run.in >= 0 && input.empty()) {
    ::close(run.in);
    run.in = -1;
  }
  // The input is written as the child takes it, while its output is read, so that neither
  // side waits on a full pipe; a child that stops reading early only loses the rest.
  if (run.in >= 0) ::fcntl(run.in, F_SETFL, O_NONBLOCK);
  // poll passes over negative descriptors, so a missing or finished stream can keep its slot. The
  // first two slots match the order of into.
  pollfd fds[3] = {{run.out, POLLIN, 0}, {run.err, POLLIN, 0}, {run.in, POLLOUT, 0}};
  std::string* into[2] = {&r.out, &r.err};
  size_t written = 0;
  const int64_t deadline = NowMs() + safetyMs;
  // Only the outputs are counted. Once both have ended the loop stops, even with input left to
  // write.
  int open = (run.out >= 0) + (run.err >= 0);
  while (open > 0) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) {
      ::kill(run.pid, SIGKILL);
      break;
    }
    if (::poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) break;
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t put = WriteWithoutSigpipe(fds[2].fd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      // A full pipe (EAGAIN) is tried again in the next round. After the last byte, or an error
      // such as EPIPE, the close tells the child that no more comes.
      if (written == input.size() || (put < 0 && errno != EAGAIN && errno != EINTR)) {
        ::close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[8192];
      // A hangup sets revents too, so the read that returns 0 and closes the stream is reached
      // without POLLIN.
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        into[i]->append(buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  run.in = run.out = run.err = -1;
  int status = 0;
  while (::waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The whole of seen is searched each time, so text split over two reads is found, and text already
// there needs no read. Anything read beyond it stays in seen.
bool ReadUntil(int fd, std::string_view text, std::string& seen, int64_t timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (seen.find(text) == std::string::npos) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[4096];
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got <= 0) return false;
    seen.append(buf, static_cast<size_t>(got));
  }
  return true;
}

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const std::string& dir,
                         const std::string& input) {
  ProcessOptions opt;
  opt.dir = dir;
  // Without input the child gets /dev/null and no pipe is made.
  opt.pipeInput = !input.empty();
  StartedProcess run = StartProcess(argv, env, opt);
  if (run.pid < 0) {
    ProcessResult r;
    r.err = "cannot start " + argv[0];
    return r;
  }
  return FinishProcess(run, input, kSafetyMs);
}

std::vector<std::string> OurEnvWith(const std::vector<std::string>& extraEnv,
                                    const std::vector<std::string>& drop) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    // An entry without "=" counts as a name as a whole, since substr then runs to the end.
    const std::string_view name = entry.substr(0, entry.find('='));
    bool left = false;
    for (const std::string& d : drop) left = left || name == d;
    for (const std::string& x : extraEnv) {
      // With "HOME=/tmp" in extraEnv our own "HOME=..." is left out, so the name does not appear
      // twice.
      left = left || name == std::string_view(x).substr(0, x.find('='));
    }
    if (!left) env.emplace_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  return env;
}

ProcessResult RunWithOurEnv(const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv, const std::string& dir,
                            const std::string& input) {
  return RunProcess(argv, OurEnvWith(extraEnv), dir, input);
}

}  // namespace support
