#include "host/child_wait.h"

#include <signal.h>

#include <cerrno>
#include <utility>

#include "host/child_spawn.h"
#include "host/monotonic_clock.h"

namespace host {
namespace {

// The earlier of two times, -1 being none.
int64_t Earlier(int64_t a, int64_t b) { return a < 0 || (b >= 0 && b < a) ? b : a; }

}  // namespace

void ChildWait::SignalRest(int signal) {
  for (WatchedChild& r : runs_) {
    if (r.pid > 0 && !r.reaped) SignalChild(r.pid, r.ownGroup, signal);
  }
}

bool ChildWait::AllExited() const {
  for (const WatchedChild& r : runs_) {
    if (r.pid > 0 && !r.exited) return false;
  }
  return true;
}

void ChildWait::Stop(int signal) {
  if (killAt_ >= 0) return;
  SignalRest(signal);
  killAt_ = MonotonicMs() + stopGraceMs_;
}

void ChildWait::Run() {
  int64_t boundCheckAt = withinBound ? MonotonicMs() + boundCheckMs : -1;
  std::vector<pollfd> fds;
  std::vector<std::pair<size_t, bool>> slots;  // (run, its stdin rather than its exit)
  while (true) {
    fds.clear();
    slots.clear();
    const bool exited = AllExited();
    const int signalFd = signals ? signals->fd() : -1;
    // Once the runs are being stopped, a second signal waits in the descriptor for the
    // caller: watched, it would wake the poll at once for as long as the stop lasts.
    const bool watchSignals =
        signalFd >= 0 && (signalOverStop ? !exited && interrupted_ == 0 : killAt_ < 0);
    fds.push_back({watchSignals ? signalFd : -1, POLLIN, 0});
    for (size_t i = 0; i < runs_.size(); ++i) {
      WatchedChild& r = runs_[i];
      if (r.pid > 0 && !r.exited && r.pidFd.Valid()) {
        fds.push_back({r.pidFd.get(), POLLIN, 0});
        slots.emplace_back(i, false);
      }
      if (r.in.Valid()) {
        fds.push_back({r.in.get(), POLLOUT, 0});
        slots.emplace_back(i, true);
      }
    }
    const size_t ownAt = fds.size();
    if (addFds) addFds(fds);
    if (fds.size() == 1) break;  // nothing but the signals left to watch
    if (finished && finished()) break;

    const int64_t now = MonotonicMs();
    const int64_t own = nextTime ? nextTime() : -1;
    if (own >= 0 && now >= own) {
      if (!onTime(now)) break;
      continue;
    }
    if (boundCheckAt >= 0 && (exited || killAt_ >= 0)) boundCheckAt = -1;
    if (boundCheckAt >= 0 && now >= boundCheckAt) {
      boundCheckAt = now + boundCheckMs;
      if (!withinBound()) {
        if (outOfBound) outOfBound();
        Stop(SIGTERM);
      }
      continue;
    }
    int64_t wake = -1;
    if (!exited) {
      if (killAt_ >= 0) {
        wake = killAt_;
      } else {
        wake = deadline;
      }
    }
    if (wake >= 0 && wake != INT64_MAX && now >= wake) {
      if (killAt_ >= 0) {
        SignalRest(SIGKILL);
        killAt_ = INT64_MAX;  // nothing more to send; wait for the exits
      } else {
        if (timeLimitPassed) timeLimitPassed();
        Stop(SIGTERM);
      }
      continue;
    }
    int64_t until = wake == INT64_MAX ? -1 : wake;
    until = Earlier(Earlier(until, own), boundCheckAt);
    const int timeout = until < 0 ? -1 : static_cast<int>(until - now);
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      if (pollFailed) pollFailed(errno);
      break;
    }
    if (ready == 0) continue;  // a time above has come

    if (fds[0].revents != 0) {
      if (signalOverStop) {
        if (signals->Take() != 0) {
          interrupted_ = signals->taken();
          killAt_ = -1;  // the signal goes to the children even after a SIGTERM of ours
          if (interruptedBy) interruptedBy(interrupted_);
          Stop(interrupted_);
        }
      } else if (killAt_ < 0 && signals->Take() != 0) {
        interrupted_ = signals->taken();
        if (interruptedBy) interruptedBy(interrupted_);
        Stop(interrupted_);
      }
    }
    for (size_t k = 0; k < slots.size(); ++k) {
      if (fds[k + 1].revents == 0) continue;
      const auto [i, isInput] = slots[k];
      if (!isInput) {
        ended(i);
      } else {
        FeedSome(runs_[i].in, runs_[i].feed, runs_[i].fed);
      }
    }
    if (onFds && fds.size() > ownAt) onFds(fds.data() + ownAt);
    if (afterEvents) afterEvents();
  }
}

}  // namespace host
