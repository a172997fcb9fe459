#include "archivers/host_copy.h"

#include <cerrno>

namespace archivers {

namespace {

// The errno the host's files leave after a call that failed; never 0 for a failure.
int FailedErrno() { return errno != 0 ? errno : EIO; }

}  // namespace

int AppendFile(pc::HostFiles& files, int toFd, const std::string& from, uint64_t limit) {
  int in = -1;
  if (files.Open(from, pc::HostOpenMode::Read, in) != pc::DosError::None) return FailedErrno();
  uint64_t copied = 0;
  const int err =
      files.CopyRange(in, toFd, limit, copied) == pc::DosError::None ? 0 : FailedErrno();
  files.Close(in);
  return err;
}

int CopyFileStart(pc::HostFiles& files, const std::string& from, uint64_t limit,
                  const std::string& to) {
  int out = -1;
  if (files.Open(to, pc::HostOpenMode::CreateOrTruncate, out) != pc::DosError::None)
    return FailedErrno();
  const int err = AppendFile(files, out, from, limit);
  files.Close(out);
  return err;
}

}  // namespace archivers
