#pragma once
// Copying bytes between host files, for the programs that build new files from archives.
#include <cstdint>
#include <string>

namespace archivers {

// Appends up to `limit` bytes of the file at `from` (all of it: UINT64_MAX) to the open
// descriptor. False with errno set on a read or write failure.
bool AppendFile(int toFd, const std::string& from, uint64_t limit);

}  // namespace archivers
