#include "host/fd.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

void Fd::Reset(int fd) {
  Close();
  fd_ = fd;
}

bool Fd::Close() {
  if (fd_ < 0) return true;
  // Linux releases the descriptor even when close fails: it is never closed twice.
  bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

bool MakePipe(Fd& readEnd, Fd& writeEnd, int extraFlags) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | extraFlags) != 0) return false;
  readEnd.Reset(fds[0]);
  writeEnd.Reset(fds[1]);
  return true;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, O_NONBLOCK); }

void GrowPipe(int fd, int bytes) { ::fcntl(fd, F_SETPIPE_SZ, bytes); }

}  // namespace host
