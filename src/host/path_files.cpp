/*
 * Wraps single POSIX calls on paths and descriptors, mostly leaving errno for the caller to read
 * at once. Opened files come back in an Fd that owns the descriptor. ReadWholeFile builds on
 * OpenToRead and ReadSome, the directory and executable checks on StatOf.
 */
#include "host/path_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {

Fd CreateNewFile(const std::string& path, mode_t mode) {
  return Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
}

Fd OpenToRead(const std::string& path) { return Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

Fd OpenRegularFile(const std::string& path, struct stat& st) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  // Checked on the open descriptor rather than the path, so a file swapped in meanwhile cannot
  // pass for the one examined.
  if (fd.Valid() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.Close();
  return fd;
}

// Appends to `out` without clearing it; a read that fails midway leaves the bytes already read
// there.
int ReadWholeFile(const std::string& path, std::string& out) {
  const Fd fd = OpenToRead(path);
  if (!fd.Valid()) return errno;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return EISDIR;
  char buf[65536];
  ssize_t got;
  while ((got = ReadSome(fd.get(), buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(got));
  return got < 0 ? errno : 0;
}

ssize_t ReadSome(int fd, void* buf, size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, buf, n);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

int64_t PositionOf(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

void StartWriteBack(int fd, uint64_t offset, uint64_t n) {
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
}

bool SyncFile(int fd) { return ::fsync(fd) == 0; }

bool SetModeOf(int fd, mode_t mode) { return ::fchmod(fd, mode) == 0; }

bool CloseWritten(Fd& fd) {
  // Released first so that the Fd does not close the same number again; a negative one, with
  // nothing to close, counts as success.
  const int raw = fd.Release();
  return raw < 0 || ::close(raw) == 0 || errno == EINTR;
}

bool CurrentDirectory(std::string& out) {
  // Given a null buffer and size 0, glibc allocates as much as the path needs, hence the free
  // below.
  char* dir = ::getcwd(nullptr, 0);
  if (dir == nullptr) return false;
  out = dir;
  std::free(dir);
  return true;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool StatOf(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool LinkStatOf(const std::string& path, struct stat& st) {
  return ::lstat(path.c_str(), &st) == 0;
}

// access judges by the real user and group IDs, not the effective ones.
bool MayAccess(const std::string& path, int how) { return ::access(path.c_str(), how) == 0; }

mode_t UserUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

bool MakeDirectory(const std::string& path, mode_t mode) {
  return ::mkdir(path.c_str(), mode) == 0;
}

bool RemoveDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

// The mask keeps setuid, setgid and sticky along with the rwx bits and drops the file type:
// 0100644 becomes 0644.
void CopyModeAndTimes(const struct stat& st, const std::string& path) {
  ::chmod(path.c_str(), st.st_mode & 07777);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool MoveOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace host
