#pragma once
// The interrupting signals of a program that runs children and leaves files on the way:
// held while one of these lives, so that the children are stopped and the files removed
// before the signal takes effect.
#include <signal.h>

namespace host {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT blocked while this lives, readable on `fd`. At the
// end they are let through: one taken from `fd` is raised again, one still pending
// arrives, and either ends the program as it would have without us. One at a time per
// process; whoever needs them held longer passes theirs down.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  int fd() const { return fd_; }
  // A signal waits on `fd` to be taken; asked without taking it, and cheap enough to ask
  // between any two pieces of work.
  bool Waiting() const;
  // The signal that arrived, or 0; it stays taken.
  int Take();
  int taken() const { return taken_; }
  // The signal mask from before, for a child to start with.
  const sigset_t& before() const { return before_; }

  // The held signals, for a child to get in their default state.
  static sigset_t Set();

 private:
  int fd_ = -1;
  int taken_ = 0;
  bool blocked_ = false;
  sigset_t before_{};
};

}  // namespace host
