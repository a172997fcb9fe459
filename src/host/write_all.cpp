#include "host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace host {

size_t WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, p + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      if (w == 0) errno = 0;
      break;
    }
  }
  return done;
}

}  // namespace host
