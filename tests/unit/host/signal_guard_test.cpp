// The signal guard in a forked child: each signal that would end the process must first
// give the terminal back (here: write the leave bytes into a pipe) and then end it by
// that same signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "host/fd.h"
#include "host/signal_guard.h"

namespace {

constexpr char kLeave[] = "<leave>";
constexpr char kAlive[] = "<alive>";
constexpr char kRefused[] = "<refused>";

struct Outcome {
  int status = 0;
  std::string written;
};

// Forks; the child optionally sets up a guard whose terminal output is a pipe, raises the
// signal (or, for SIGPIPE with writeToClosedPipe, writes to a pipe nobody reads) and,
// should it survive, says so and exits 0.
Outcome RaiseInChild(int sig, bool guarded, bool writeToClosedPipe = false) {
  host::Fd readEnd, writeEnd;
  EXPECT_TRUE(host::MakePipe(readEnd, writeEnd));
  pid_t pid = fork();
  if (pid == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(sig, SIG_DFL);
    if (guarded) {
      host::TerminalModes modes;
      modes.inFd = readEnd.get();  // not a terminal: putting the modes back does nothing
      modes.outFd = writeEnd.get();
      auto* guard = new host::SignalGuard(modes, -1);
      guard->SetBytes(kLeave, "");
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    if (writeToClosedPipe) {
      host::Fd unread, pipeEnd;
      host::MakePipe(unread, pipeEnd);
      unread.Close();
      if (write(pipeEnd.get(), "x", 1) < 0 && errno == EPIPE) {
        ssize_t ignored = write(writeEnd.get(), kRefused, sizeof kRefused - 1);
        (void)ignored;
      }
    } else {
      raise(sig);
    }
    ssize_t ignored = write(writeEnd.get(), kAlive, sizeof kAlive - 1);
    (void)ignored;
    _exit(0);
  }
  writeEnd.Close();
  Outcome out;
  // A stop signal stops the child: let it go on to its end.
  while (waitpid(pid, &out.status, WUNTRACED) == pid && WIFSTOPPED(out.status)) kill(pid, SIGCONT);
  char buf[64];
  ssize_t n;
  while ((n = read(readEnd.get(), buf, sizeof buf)) > 0) out.written.append(buf, static_cast<size_t>(n));
  return out;
}

// Signals the C library keeps for itself lie between SIGSYS and SIGRTMIN.
std::vector<int> UsableSignals() {
  std::vector<int> out;
  for (int sig = 1; sig <= SIGSYS; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) out.push_back(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) out.push_back(sig);
  return out;
}

TEST(SignalGuard, EverySignalThatWouldEndTheProcessGivesTheTerminalBackFirst) {
  int ending = 0;
  for (int sig : UsableSignals()) {
    SCOPED_TRACE(testing::Message() << "signal " << sig << " " << sigdescr_np(sig));
    Outcome bare = RaiseInChild(sig, false);
    bool endsByDefault = WIFSIGNALED(bare.status) && WTERMSIG(bare.status) == sig;
    if (!endsByDefault || sig == SIGPIPE) continue;
    ++ending;
    Outcome guarded = RaiseInChild(sig, true);
    ASSERT_TRUE(WIFSIGNALED(guarded.status));
    EXPECT_EQ(WTERMSIG(guarded.status), sig);
    EXPECT_EQ(guarded.written, kLeave);
  }
  EXPECT_GT(ending, 20);  // the oracle itself found the terminating signals
}

TEST(SignalGuard, SigpipeIsIgnoredSoTheWriteFailsWhereItIsMade) {
  Outcome bare = RaiseInChild(SIGPIPE, false, true);
  ASSERT_TRUE(WIFSIGNALED(bare.status));
  EXPECT_EQ(WTERMSIG(bare.status), SIGPIPE);
  Outcome written = RaiseInChild(SIGPIPE, true, true);
  ASSERT_TRUE(WIFEXITED(written.status));
  EXPECT_EQ(WEXITSTATUS(written.status), 0);
  EXPECT_EQ(written.written, std::string(kRefused) + kAlive);
  Outcome sent = RaiseInChild(SIGPIPE, true);  // kill -PIPE does nothing either
  ASSERT_TRUE(WIFEXITED(sent.status));
  EXPECT_EQ(sent.written, kAlive);
}

}  // namespace
