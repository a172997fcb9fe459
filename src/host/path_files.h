#pragma once
// Files named by host path for the programs that work beside the DOS layer rather than
// through it: each descriptor close-on-exec and owned by an Fd, reads taken through signals.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/fd.h"

namespace host {

// A new file for writing, with `mode` less the umask; invalid, with errno, when something
// is already there (a link too) or it cannot be made.
Fd CreateNewFile(const std::string& path, mode_t mode);

// `path` opened for reading; invalid, with errno, when it cannot be.
Fd OpenToRead(const std::string& path);

// The regular file `path`, not through a link, opened for reading, with what fstat says
// of it in `st`; invalid when it is anything else or cannot be opened.
Fd OpenRegularFile(const std::string& path, struct stat& st);

// The whole of the file `path` names (through a link) in `out`: 0, or the errno; EISDIR
// for anything but a regular file.
int ReadWholeFile(const std::string& path, std::string& out);

// What one read gives, a signal between retried: bytes, 0 at the end, -1 with errno.
ssize_t ReadSome(int fd, void* buf, size_t n);

// Where the next write to fd lands; -1 with errno.
int64_t PositionOf(int fd);
// Starts the disk on n bytes from `offset` without waiting for them, so that a later
// SyncFile waits for less.
void StartWriteBack(int fd, uint64_t offset, uint64_t n);
// The file's data and size on the disk; false, with errno, when a write failed.
bool SyncFile(int fd);
// Gives the open file the permission bits `mode`; false, with errno, when it cannot.
bool SetModeOf(int fd, mode_t mode);
// Closes a file that was written; false, with errno, when close reports an error (a
// delayed write error shows there). An interrupted close is none: Linux has released the
// descriptor by then.
bool CloseWritten(Fd& fd);

// The process's working directory in `out`; false, with errno, when it cannot be told.
bool CurrentDirectory(std::string& out);

// `path` names a directory, or a link to one.
bool IsDirectory(const std::string& path);
// `path` names a regular file, or a link to one, that we may run.
bool IsExecutableFile(const std::string& path);
// What stat and lstat say of `path`: false, with errno, when they cannot.
bool StatOf(const std::string& path, struct stat& st);
bool LinkStatOf(const std::string& path, struct stat& st);
// Whether we may read, write or search `path` as `how` (R_OK, W_OK, X_OK) asks; false, with
// errno, when not.
bool MayAccess(const std::string& path, int how);
// The process's umask, which can only be read by setting it: only while no other thread
// runs, since it would see the 0 between.
mode_t UserUmask();

// A new directory with `mode` less the umask; false, with errno, when it cannot be made.
bool MakeDirectory(const std::string& path, mode_t mode);
// Removes an empty directory; false, with errno, when it cannot.
bool RemoveDirectory(const std::string& path);
// Gives `path` (through a link) the permission bits, access and modification times of `st`.
void CopyModeAndTimes(const struct stat& st, const std::string& path);

// Renames `from` to `to`, putting it in place of what is there at once; false, with errno,
// when it cannot.
bool MoveOver(const std::string& from, const std::string& to);
// Removes the file `path` names (a link itself, not what it names); false, with errno, when
// it cannot.
bool RemoveFile(const std::string& path);

}  // namespace host
