#pragma once
// Writing to a descriptor opened without blocking, for at most a given time.
#include <string_view>

namespace host {

// Writes all of data, waiting while the descriptor is full, until timeoutMs have passed.
// False when it failed or ran out of time.
bool WriteWithin(int fd, std::string_view data, int timeoutMs);

}  // namespace host
