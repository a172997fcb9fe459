#include "host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// Calls `put(from, count, done)` for what is still to go until all n bytes are out or it
// takes nothing more.
template <typename Put>
size_t PutWhole(const void* data, size_t n, Put put) {
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < n) {
    const ssize_t w = put(p + done, n - done, done);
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

}  // namespace

size_t WriteAll(int fd, const void* data, size_t n) {
  return PutWhole(data, n, [fd](const char* p, size_t k, size_t) { return ::write(fd, p, k); });
}

size_t WriteAllAt(int fd, uint64_t offset, const void* data, size_t n) {
  return PutWhole(data, n, [fd, offset](const char* p, size_t k, size_t done) {
    return ::pwrite(fd, p, k, static_cast<off_t>(offset + done));
  });
}

}  // namespace host
