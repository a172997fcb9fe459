/*
 * Turns the system's monotonic clock into whole milliseconds, dropping any fraction.
 */
#include "host/monotonic_clock.h"

#include <time.h>

namespace host {

int64_t MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace host
