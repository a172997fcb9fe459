/*
 * Blocks the interrupting signals while an object lives and reads them through a signalfd, so that
 * the owner can clean up before the destructor lets them act.
 */
#include "host/held_signals.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace host {
namespace {
constexpr int kHeld[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}  // namespace

sigset_t HeldSignals::Set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kHeld) sigaddset(&set, s);
  return set;
}

HeldSignals::HeldSignals() {
  const sigset_t set = Set();
  sigemptyset(&before_);
  blocked_ = ::sigprocmask(SIG_BLOCK, &set, &before_) == 0;
  if (blocked_) fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

HeldSignals::~HeldSignals() {
  if (fd_ >= 0) ::close(fd_);
  if (!blocked_) return;
  const sigset_t set = Set();
  // A signal read from the signalfd is no longer pending, so it has to be raised again.
  if (taken_ != 0) {
    ::signal(taken_, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(taken_);
  }
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

bool HeldSignals::Waiting() const {
  pollfd p{fd_, POLLIN, 0};
  return fd_ >= 0 && ::poll(&p, 1, 0) > 0;
}

int HeldSignals::Take() {
  // After the first signal this reads no more, so a different one stays pending.
  if (taken_ != 0 || fd_ < 0) return taken_;
  signalfd_siginfo info{};
  if (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    taken_ = static_cast<int>(info.ssi_signo);
  }
  return taken_;
}

}  // namespace host
