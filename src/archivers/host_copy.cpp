#include "archivers/host_copy.h"

#include <cerrno>

namespace archivers {

bool AppendFile(pc::HostFiles& files, int toFd, const std::string& from, uint64_t limit) {
  int in = -1;
  if (files.Open(from, pc::HostOpenMode::Read, in) != pc::DosError::None) return false;
  uint64_t copied = 0;
  const bool ok = files.CopyRange(in, toFd, limit, copied) == pc::DosError::None;
  const int err = errno;  // what the caller tells the user; closing must not change it
  files.Close(in);
  errno = err;
  return ok;
}

}  // namespace archivers
