#pragma once
// Writing a whole buffer to a descriptor, whatever signals and short writes come between.
#include <cstddef>
#include <cstdint>

namespace host {

// Returns how many bytes went out. Fewer than n means the descriptor took no more: errno
// then says why (0 when write took nothing without an error). Safe in a signal handler.
size_t WriteAll(int fd, const void* data, size_t n);

// The same at `offset` of a file, whose position it leaves where it was.
size_t WriteAllAt(int fd, uint64_t offset, const void* data, size_t n);

}  // namespace host
