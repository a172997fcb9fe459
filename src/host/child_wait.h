#pragma once
// The one wait over started children, for a single run and for many at once: it polls
// their pidfds, their stdin pipes, the held signals and a caller's own descriptors, keeps
// the times (the kill after a stop's grace, a time limit, bound checks) and passes a
// signal that came on to the children. What the times are is the caller's.
#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "host/fd.h"
#include "host/held_signals.h"

namespace host {

struct WatchedChild {
  pid_t pid = -1;
  Fd pidFd;
  bool exited = false;    // its pidfd said so: no longer watched
  bool reaped = false;    // its pid is no longer ours to signal
  bool ownGroup = false;  // signals go to its whole process group
  Fd in;            // non-blocking; `feed` past `fed` is still to be written to it
  std::string_view feed;
  size_t fed = 0;
};

struct ChildWait {
  // A child asked to stop (SIGTERM, or a signal passed on) has stopGraceMs before SIGKILL.
  ChildWait(std::vector<WatchedChild>& runs, int64_t stopGraceMs)
      : runs_(runs), stopGraceMs_(stopGraceMs) {}

  HeldSignals* signals = nullptr;
  // True: the first signal that comes is passed on even to children already told to stop,
  // and the signals are watched no more once one came or all exited. False: a signal only
  // starts a stop, and none comes after the first stop.
  bool signalOverStop = false;
  int64_t deadline = -1;  // the time limit's end; -1: none
  std::function<bool()> withinBound;  // asked every boundCheckMs until a stop or an exit
  int64_t boundCheckMs = 0;

  // The caller's own descriptors, added after the children's, and what their events do.
  std::function<void(std::vector<pollfd>&)> addFds;
  std::function<void(const pollfd* fds)> onFds;
  // A time of the caller's own (-1: none) and what happens when it comes: false ends the wait.
  std::function<int64_t()> nextTime;
  std::function<bool(int64_t now)> onTime;
  // A run's pidfd said it ended.
  std::function<void(size_t run)> ended;
  std::function<void(int signal)> interruptedBy;
  std::function<void()> timeLimitPassed;
  std::function<void()> outOfBound;
  std::function<void()> afterEvents;  // once for each poll that saw an event
  // The wait ends when nothing is watched, or earlier when this says so.
  std::function<bool()> finished;
  // poll itself failed (errno given); the wait ends.
  std::function<void(int error)> pollFailed;

  // SIGTERM or a signal passed on, once, to each run not reaped; SIGKILL after the grace.
  void Stop(int signal);
  bool stopping() const { return killAt_ >= 0; }
  int interrupted() const { return interrupted_; }

  void Run();

 private:
  void SignalRest(int signal);
  bool AllExited() const;

  std::vector<WatchedChild>& runs_;
  const int64_t stopGraceMs_;
  int64_t killAt_ = -1;  // INT64_MAX once SIGKILL went
  int interrupted_ = 0;
};

}  // namespace host
