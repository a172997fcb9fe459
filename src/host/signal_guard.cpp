#include "host/signal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/write_all.h"

namespace host {
namespace {

constexpr size_t kMaxBytes = 512;

}  // namespace

// What the handlers read. Only changed with every signal blocked.
struct SignalShared {
  TerminalModes modes;
  int wakeFd = -1;
  std::array<char, kMaxBytes> leave{};
  size_t leaveLen = 0;
  std::array<char, kMaxBytes> enter{};
  size_t enterLen = 0;
};

namespace {

// A signal handler has no other way to reach the terminal's state than a process-wide
// pointer; it is set only while a SignalGuard lives.
std::atomic<SignalShared*> g_shared{nullptr};

// Every signal whose default action ends the process, but SIGKILL, which cannot be caught,
// SIGPIPE, which is ignored so that a write to a closed pipe fails where it is made, and
// the real-time signals, whose numbers the C library decides at run time.
constexpr std::array<int, 21> kEnding = {
    SIGHUP,  SIGINT,    SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,  SIGUSR1,   SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
    SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr std::array<int, 3> kOther = {SIGWINCH, SIGTSTP, SIGCONT};

std::vector<int> EndingSignals() {
  std::vector<int> out(kEnding.begin(), kEnding.end());
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) out.push_back(sig);
  return out;
}

void Leave(const SignalShared& s) {
  WriteAll(s.modes.outFd, s.leave.data(), s.leaveLen);
  tcsetattr(s.modes.inFd, TCSADRAIN, &s.modes.found);
}

void Wake(const SignalShared& s, char what) {
  if (s.wakeFd >= 0) {
    ssize_t ignored = write(s.wakeFd, &what, 1);
    (void)ignored;
  }
}

void Redeliver(int sig) {
  // The signal is blocked while its handler runs, so it ends the process with its
  // default action as soon as the handler returns.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

void OnEnding(int sig) {
  int saved = errno;
  if (SignalShared* s = g_shared.load()) Leave(*s);
  Redeliver(sig);
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  if (SignalShared* s = g_shared.load()) Wake(*s, kWakeResize);
  errno = saved;
}

// Set while the stop handler runs, so that the continue handler leaves the taking back of
// the terminal to it.
volatile sig_atomic_t g_stopping = 0;

void Enter(const SignalShared& s) {
  tcsetattr(s.modes.inFd, TCSADRAIN, &s.modes.raw);
  WriteAll(s.modes.outFd, s.enter.data(), s.enterLen);
  Wake(s, kWakeResume);
}

void OnStop(int sig) {
  int saved = errno;
  g_stopping = 1;
  SignalShared* s = g_shared.load();
  if (s != nullptr) Leave(*s);
  struct sigaction dfl{}, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // Stops here until continued. In an orphaned process group the kernel drops the stop
  // and this returns at once; either way the program goes on and needs its terminal.
  raise(sig);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(sig, &mine, nullptr);
  if (s != nullptr) Enter(*s);
  g_stopping = 0;
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  if (SignalShared* s = g_shared.load(); s != nullptr && !g_stopping) Enter(*s);
  errno = saved;
}

class BlockAll {
 public:
  BlockAll() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~BlockAll() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void CopyBytes(const std::string& from, std::array<char, kMaxBytes>& to, size_t& len) {
  len = std::min(from.size(), to.size());
  std::memcpy(to.data(), from.data(), len);
}

}  // namespace

struct SignalGuard::State {
  SignalShared shared;
  std::vector<int> ending = EndingSignals();
  std::vector<struct sigaction> endingBefore = std::vector<struct sigaction>(ending.size());
  std::array<struct sigaction, kOther.size()> other{};
  struct sigaction pipeBefore {};
};

SignalGuard::SignalGuard(const TerminalModes& modes, int wakeFd)
    : state_(std::make_unique<State>()) {
  state_->shared.modes = modes;
  state_->shared.wakeFd = wakeFd;
  g_shared.store(&state_->shared);
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnEnding;
  for (size_t i = 0; i < state_->ending.size(); ++i)
    sigaction(state_->ending[i], &sa, &state_->endingBefore[i]);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, &state_->pipeBefore);
  sa.sa_flags = SA_RESTART;
  void (*handlers[])(int) = {OnResize, OnStop, OnContinue};
  for (size_t i = 0; i < kOther.size(); ++i) {
    sa.sa_handler = handlers[i];
    sigaction(kOther[i], &sa, &state_->other[i]);
  }
}

SignalGuard::~SignalGuard() {
  for (size_t i = 0; i < state_->ending.size(); ++i)
    sigaction(state_->ending[i], &state_->endingBefore[i], nullptr);
  sigaction(SIGPIPE, &state_->pipeBefore, nullptr);
  for (size_t i = 0; i < kOther.size(); ++i) sigaction(kOther[i], &state_->other[i], nullptr);
  BlockAll block;
  g_shared.store(nullptr);
}

void SignalGuard::SetRawModes(const termios& raw) {
  BlockAll block;
  state_->shared.modes.raw = raw;
}

void SignalGuard::SetBytes(const std::string& leave, const std::string& enter) {
  BlockAll block;
  SignalShared& s = state_->shared;
  CopyBytes(leave, s.leave, s.leaveLen);
  CopyBytes(enter, s.enter, s.enterLen);
}

}  // namespace host
