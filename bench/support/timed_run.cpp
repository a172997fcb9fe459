/*
 * Forks and execs a program with its streams, directory and environment set up in the child, then
 * reaps it for time, exit code and peak memory; helpers supply repeatable numbers and DOS paths.
 */
#include "support/timed_run.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace bench {

TimedRun RunTimed(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                  const TimedRunOptions& opt) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open(opt.input.empty() ? "/dev/null" : opt.input.c_str(), O_RDONLY);
    const int sink = opt.output.empty()
                         ? ::open("/dev/null", O_WRONLY)
                         : ::open(opt.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Both files are opened before chdir, so relative paths resolve against the caller's
    // directory. Failed setup comes back as code 126, a failed exec as 127.
    if (in < 0 || sink < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(sink, 1);
    ::dup2(sink, 2);
    ::unsetenv("VELMORE_ZIP_CORES");
    // putenv keeps the pointer, so these strings must live until exec.
    for (const std::string& e : opt.extraEnv) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage ru{};
  // Retried when a signal interrupts it; stopping there would leave status 0, which reads as
  // success.
  while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  TimedRun r;
  r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakKb = ru.ru_maxrss;
  return r;
}

uint32_t Next(uint32_t& x) {
  // Zero stays zero, so seeds must be nonzero; 1 steps to 270369.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

std::string DosPath(const std::filesystem::path& p) {
  // /tmp/a becomes C:\tmp\a.
  std::string dos = "C:" + p.string();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

}  // namespace bench
