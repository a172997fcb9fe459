#pragma once
// One owner for a file descriptor: closed when the owner goes, so no path out of a
// function can leak it.
#include <utility>

namespace host {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Closes what is held and holds fd instead.
  void Reset(int fd = -1);
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes now; false when close reported an error (a delayed write error shows there).
  bool Close();

 private:
  int fd_ = -1;
};

// fd is a terminal (our own stdin, stdout or stderr, mostly).
bool IsTerminal(int fd);

// A pipe whose two ends are close-on-exec; extraFlags go to pipe2 as well.
bool MakePipe(Fd& readEnd, Fd& writeEnd, int extraFlags = 0);

// Reads and writes on fd return at once (EAGAIN) where they would wait; only for a
// descriptor that is ours alone, since the flag is shared with every copy of it.
void SetNonBlocking(int fd);
// Asks for a pipe that holds `bytes`; where the system allows less, it keeps its size.
void GrowPipe(int fd, int bytes);

}  // namespace host
