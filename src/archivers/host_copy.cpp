#include "archivers/host_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace archivers {

bool AppendFile(int toFd, const std::string& from, uint64_t limit) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::vector<char> buf(1 << 16);
  bool ok = true;
  while (limit > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(limit, buf.size()));
    const ssize_t got = ::read(in, buf.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    limit -= static_cast<uint64_t>(got);
    for (ssize_t done = 0; done < got;) {
      const ssize_t w = ::write(toFd, buf.data() + done, static_cast<size_t>(got - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        const int err = errno;
        ::close(in);
        errno = err;
        return false;
      }
      done += w;
    }
  }
  const int err = errno;
  ::close(in);
  errno = err;
  return ok;
}

}  // namespace archivers
