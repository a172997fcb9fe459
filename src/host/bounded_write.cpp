/*
 * Retries a write on a non-blocking descriptor until the data is out, the descriptor fails or a
 * deadline passes. After false, part of the data may already have been written.
 */
#include "host/bounded_write.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace host {

namespace {
// Some printer drivers report a full device as writable; this spaces the retries out.
constexpr int kRetryPauseMs = 20;
}

bool WriteWithin(int fd, std::string_view data, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // Checked only after a write that made no progress, so even a timeout of 0 gets one try.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    // With no descriptors poll just sleeps, here at most 20 ms and no longer than left.
    if (ready > 0) ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, kRetryPauseMs)));
  }
  return true;
}

}  // namespace host
