#include "host/pty_child_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/child_screen.h"
#include "host/child_spawn.h"
#include "host/fd.h"
#include "host/monotonic_clock.h"
#include "host/password_handoff.h"
#include "host/shipped_files.h"
#include "host/trusted_files.h"
#include "host/write_all.h"

extern char** environ;

namespace host {

namespace {

// While a child writes, its screen is shown at most this often, and once more when it pauses.
constexpr int kShowIntervalMs = 30;
// One read of the child's output: libvterm takes large pieces much faster than small ones.
constexpr size_t kReadBytes = 64 * 1024;
// Keys typed ahead of a child that does not read them wait in the user's terminal beyond this.
constexpr size_t kMaxPendingInput = 64 * 1024;

// Writes what the child's terminal will take now and keeps the rest, so that a child that
// does not read its input cannot stop us from reading its output.
void WriteSome(int fd, std::string& pending) {
  while (!pending.empty()) {
    ssize_t w = write(fd, pending.data(), pending.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) pending.clear();  // the child's side is gone
      return;
    }
    pending.erase(0, static_cast<size_t>(w));
  }
}

std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v(*e);
    if (v.starts_with("TERM=") || v.starts_with("COLUMNS=") || v.starts_with("LINES=")) continue;
    // Only a descriptor we hand over ourselves is ever named there.
    if (v.starts_with(kPasswordFdVariable) && v.substr(kPasswordFdVariable.size()).starts_with('=')) continue;
    env.emplace_back(v);
  }
  env.emplace_back("TERM=xterm");
  return env;
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void StartChild(int slave, int statusPipe, int passwordFd, const char* program, char* const* argv,
                             char* const* envp, const char* cwd) {
  setsid();
  if (passwordFd >= 0) fcntl(passwordFd, F_SETFD, 0);  // the one descriptor the child inherits
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  if (chdir(cwd) != 0) {
    err = errno;
  } else {
    execve(program, argv, envp);
    err = errno;
  }
  ssize_t ignored = write(statusPipe, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

// The last component of a host path.
std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A pipe holding the password, its read end close-on-exec and above the standard
// descriptors; the write end is closed here, so the child reads to the end of it.
Fd PasswordPipe(const std::string& password) {
  Fd readEnd, writeEnd;
  if (!MakePipe(readEnd, writeEnd)) return Fd();
  Fd high(fcntl(readEnd.get(), F_DUPFD_CLOEXEC, 3));
  if (WriteAll(writeEnd.get(), password.data(), password.size()) != password.size()) return Fd();
  return high;
}

}  // namespace

std::string LoginShell() {
  const char* shell = std::getenv("SHELL");
  if (shell && *shell == '/' && access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

bool PtyChildRunner::Run(const pc::ChildRun& run, pc::VideoMemory& video, uint8_t attr, int& exitCode) {
  std::string program = run.loginShell ? LoginShell() : run.hostProgram;
  // A program an archive or another user could have put in place does not start.
  if (!DistrustOfProgram(program).empty()) return false;
  std::vector<std::string> args = run.argv;
  if (args.empty()) args.push_back(program);
  if (run.loginShell) args[0] = program;
  std::vector<std::string> envStrings = ChildEnvironment();
  // Every user may read a process's argv; the archiver programs get the password by a pipe.
  Fd passwordRead;
  std::string password;
  if (!run.loginShell && IsShippedProgramName(FileNameOf(program)) && TakePasswordSwitches(args, password)) {
    passwordRead = PasswordPipe(password);
    std::fill(password.begin(), password.end(), '\0');
    if (!passwordRead.Valid()) return false;
    envStrings.push_back(std::string(kPasswordFdVariable) + "=" + std::to_string(passwordRead.get()));
  }
  std::vector<char*> argv = CStrings(args);
  std::vector<char*> envp = CStrings(envStrings);

  int masterFd = -1, slaveFd = -1;
  winsize ws{};
  ws.ws_row = pc::kScreenRows;
  ws.ws_col = pc::kScreenCols;
  if (openpty(&masterFd, &slaveFd, nullptr, nullptr, &ws) != 0) return false;
  Fd masterEnd(masterFd), slaveEnd(slaveFd);
  fcntl(masterFd, F_SETFD, FD_CLOEXEC);
  Fd statusRead, statusWrite;
  if (!MakePipe(statusRead, statusWrite)) return false;

  console_.ChildStarting();
  pid_t pid = fork();
  if (pid == 0)
    StartChild(slaveFd, statusWrite.get(), passwordRead.get(), program.c_str(), argv.data(), envp.data(),
               run.hostCwd.c_str());
  slaveEnd.Close();
  passwordRead.Close();
  statusWrite.Close();
  if (pid < 0) {
    console_.ChildEnded();
    return false;
  }
  // The status pipe closes on a successful exec; an errno arrives when the exec failed.
  int err = 0;
  ssize_t got;
  do {
    got = read(statusRead.get(), &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  statusRead.Close();
  if (got > 0) {
    WaitForExit(pid);
    console_.ChildEnded();
    return false;
  }
  const int master = masterFd;

  ChildScreen screen(video, attr);
  Fd pidEnd = PidFdOf(pid);
  const int pidfd = pidEnd.get();
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  bool exited = false, masterOpen = true;
  int inputFd = console_.InputFd(), wakeFd = console_.WakeFd();
  std::string toChild;  // the user's keys and the terminal's replies, not yet taken
  int wstatus = 0;
  int64_t lastShow = 0;
  std::vector<char> buffer(kReadBytes);
  char* const buf = buffer.data();
  while (masterOpen && !exited) {
    short masterEvents = static_cast<short>(POLLIN | (toChild.empty() ? 0 : POLLOUT));
    int readInput = toChild.size() < kMaxPendingInput ? inputFd : -1;
    pollfd fds[4] = {{master, masterEvents, 0}, {readInput, POLLIN, 0}, {wakeFd, POLLIN, 0}, {pidfd, POLLIN, 0}};
    int timeout = screen.Changed() ? kShowIntervalMs : (pidfd < 0 ? 100 : -1);
    int n = poll(fds, 4, timeout);
    if (n < 0 && errno != EINTR) break;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = read(master, buf, kReadBytes);
      if (r > 0) {
        screen.Feed(buf, static_cast<size_t>(r));
        toChild += screen.Replies();
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        masterOpen = false;  // every holder of the child's terminal has gone
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = read(inputFd, buf, kReadBytes);
      if (r > 0) toChild.append(buf, static_cast<size_t>(r));
      else if (r == 0 || (errno != EAGAIN && errno != EINTR)) inputFd = -1;  // the terminal went away
    }
    if (!toChild.empty()) WriteSome(master, toChild);
    if (fds[2].revents & POLLIN) console_.OnWake();
    if (fds[2].revents & (POLLHUP | POLLERR)) wakeFd = -1;
    if (pidfd < 0 || (fds[3].revents & POLLIN)) {
      if (ReapIfEnded(pid, wstatus)) exited = true;
    }
    int64_t now = MonotonicMs();
    if (screen.Changed() && now - lastShow >= kShowIntervalMs) {
      screen.CopyOut();
      console_.ShowChildScreen(video);
      lastShow = now;
    }
  }
  // Take what the child wrote before it ended.
  for (;;) {
    ssize_t r = read(master, buf, kReadBytes);
    if (r <= 0) break;
    screen.Feed(buf, static_cast<size_t>(r));
  }
  screen.EndOfOutput();
  if (!exited) wstatus = WaitForExit(pid);
  pidEnd.Close();
  masterEnd.Close();
  screen.CopyOut();
  console_.ShowChildScreen(video);
  console_.ChildEnded();
  if (WIFEXITED(wstatus)) exitCode = WEXITSTATUS(wstatus) & 0xFF;
  else if (WIFSIGNALED(wstatus)) exitCode = (128 + WTERMSIG(wstatus)) & 0xFF;
  return true;
}

std::string PtyChildRunner::ShippedProgram(std::string_view fileName) {
  return FindShippedProgram(fileName);
}

}  // namespace host
