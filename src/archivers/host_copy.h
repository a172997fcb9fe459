#pragma once
// Copying bytes between host files, for the programs that build new files from archives.
#include <cstdint>
#include <string>

#include "pc/host_files.h"

namespace archivers {

// Appends up to `limit` bytes of the regular file at `from` (all of it: UINT64_MAX) to the
// open descriptor, through the host's copy. 0, or the errno of the read or write that failed:
// its callers tell a full disk by it.
int AppendFile(pc::HostFiles& files, int toFd, const std::string& from, uint64_t limit);

// The new file `to` (what is there truncated, a link in its place never followed) holding
// the first `limit` bytes of `from`. 0, or the errno of the call that failed.
int CopyFileStart(pc::HostFiles& files, const std::string& from, uint64_t limit,
                  const std::string& to);

}  // namespace archivers
