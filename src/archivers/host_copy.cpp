#include "archivers/host_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host/fd.h"
#include "host/write_all.h"

namespace archivers {

bool AppendFile(int toFd, const std::string& from, uint64_t limit) {
  // A read-only descriptor closes without touching errno, which the caller reads.
  const host::Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return false;
  std::vector<char> buf(1 << 16);
  while (limit > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(limit, buf.size()));
    const ssize_t got = ::read(in.get(), buf.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    limit -= static_cast<uint64_t>(got);
    const size_t n = static_cast<size_t>(got);
    if (host::WriteAll(toFd, buf.data(), n) != n) return false;
  }
  return true;
}

}  // namespace archivers
