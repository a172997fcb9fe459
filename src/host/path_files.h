#pragma once
// Files named by host path for the programs that work beside the DOS layer rather than
// through it: each descriptor close-on-exec and owned by an Fd, reads taken through signals.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "host/fd.h"

namespace host {

// A new file, ours alone (0600), for writing; invalid, with errno, when something is
// already there (a link too) or it cannot be made.
Fd CreatePrivateFile(const std::string& path);

// `path` opened for reading; invalid, with errno, when it cannot be.
Fd OpenToRead(const std::string& path);

// The regular file `path`, not through a link, opened for reading, with what fstat says
// of it in `st`; invalid when it is anything else or cannot be opened.
Fd OpenRegularFile(const std::string& path, struct stat& st);

// What one read gives, a signal between retried: bytes, 0 at the end, -1 with errno.
ssize_t ReadSome(int fd, void* buf, size_t n);

// `path` names a directory, or a link to one.
bool IsDirectory(const std::string& path);

// Removes the file `path` names (a link itself, not what it names); false, with errno, when
// it cannot.
bool RemoveFile(const std::string& path);

}  // namespace host
