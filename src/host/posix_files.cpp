#include "host/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "host/fd.h"
#include "host/replacement_names.h"
#include "host/shipped_files.h"
#include "host/trusted_files.h"
#include "host/write_all.h"
#include "pc/dos_path_text.h"

namespace host {

namespace {

using pc::DosError;
using pc::HostEntry;
using pc::HostFileType;

// How far in the past a directory's time must lie before its stamp is trusted: FAT keeps
// times in 2-second steps, other file systems in steps of a kernel clock tick.
constexpr int64_t kSettleNs = 3'000'000'000;

// One read of a directory: twice what the C library's directory stream asks for, so a
// directory of 100,000 entries takes some seventy reads.
constexpr size_t kListBufferBytes = 64 * 1024;
// The most room set aside for names before any is read.
constexpr size_t kListReserveBytes = 16 * 1024 * 1024;

// A copy goes to the kernel in steps of this size, each then handed to the disk; where the
// kernel cannot copy between the two files, through a buffer of the other.
constexpr uint64_t kCopyStepBytes = 8 * 1024 * 1024;
constexpr size_t kCopyBufferBytes = 64 * 1024;

// Fresh random names tried before a temporary file gives up on being named.
constexpr int kNameAttempts = 8;

DosError FromErrno(int err, DosError otherwise) {
  switch (err) {
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY:
    case EINVAL:
    case ENXIO:
    case ENODEV:
      return DosError::AccessDenied;
    case EEXIST:
      return DosError::FileExists;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case EBADF:
      return DosError::InvalidHandle;
    case EXDEV:
      return DosError::NotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::WriteFault;
    default:
      return otherwise;
  }
}

pc::HostTime LocalTime(time_t t) {
  struct tm tm {};
  pc::HostTime h;
  if (!localtime_r(&t, &tm)) return h;
  h.year = static_cast<int16_t>(std::clamp(tm.tm_year + 1900, -9999, 9999));
  h.month = static_cast<uint8_t>(tm.tm_mon + 1);
  h.day = static_cast<uint8_t>(tm.tm_mday);
  h.hour = static_cast<uint8_t>(tm.tm_hour);
  h.minute = static_cast<uint8_t>(tm.tm_min);
  h.second = static_cast<uint8_t>(std::min(tm.tm_sec, 59));
  return h;
}

void Fill(const struct stat& st, HostEntry& e) {
  e.type = S_ISREG(st.st_mode)   ? HostFileType::File
           : S_ISDIR(st.st_mode) ? HostFileType::Directory
                                 : HostFileType::Other;
  e.readOnly = (st.st_mode & S_IWUSR) == 0;
  e.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  e.mtime = LocalTime(st.st_mtim.tv_sec);
}

std::string LastComponent(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  size_t slash = path.rfind('/', end);
  return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash + 1) + 1);
}

DosError DosWrite(int fd, const char* p, size_t n, size_t& written) {
  written = host::WriteAll(fd, p, n);
  // Part of the data went out: DOS reports that as a short write, not as an error.
  if (written > 0 || n == 0) return DosError::None;
  return FromErrno(errno, DosError::WriteFault);
}

}  // namespace

pc::HostFileType ListedType(int dirFd, const char* name, unsigned char dType) {
  switch (dType) {
    case DT_REG:
      return HostFileType::File;
    case DT_DIR:
      return HostFileType::Directory;
    case DT_LNK:
    case DT_UNKNOWN: {
      // A link counts as what it points to; a file system that keeps no types in its
      // directories leaves us to ask.
      struct stat st {};
      if (::fstatat(dirFd, name, &st, 0) != 0) return HostFileType::Other;
      return S_ISREG(st.st_mode) ? HostFileType::File
             : S_ISDIR(st.st_mode) ? HostFileType::Directory
                                   : HostFileType::Other;
    }
    default:
      return HostFileType::Other;
  }
}

PosixFiles::PosixFiles() : shippedDirs_(ShippedDirectories()) {}

DosError PosixFiles::List(const std::string& dir, pc::HostListing& out) {
  out = {};
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd.Valid())
    return errno == ENOENT ? DosError::PathNotFound : FromErrno(errno, DosError::ReadFault);
  const int fd = dirFd.get();
  // On most file systems a directory's size is what its records take, a little more than
  // the names need: reserved, the names are never moved as they come, which would hold
  // them twice for a moment. Room never written to is never backed by memory.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    out.names.reserve(std::min<size_t>(static_cast<size_t>(st.st_size), kListReserveBytes));
  std::unique_ptr<char[]> buffer(new char[kListBufferBytes]);
  char* buf = buffer.get();
  DosError result = DosError::None;
  for (;;) {
    ssize_t got = ::getdents64(fd, buf, kListBufferBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = FromErrno(errno, DosError::ReadFault);
      break;
    }
    if (got == 0) break;
    // Records as the kernel lays them out; fields are copied out, whatever their alignment.
    for (size_t at = 0; at < static_cast<size_t>(got);) {
      unsigned short length = 0;
      unsigned char type = DT_UNKNOWN;
      std::memcpy(&length, buf + at + offsetof(struct dirent64, d_reclen), sizeof length);
      std::memcpy(&type, buf + at + offsetof(struct dirent64, d_type), sizeof type);
      const char* name = buf + at + offsetof(struct dirent64, d_name);
      if (length == 0) break;
      at += length;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      HostFileType t = ListedType(fd, name, type);
      if (t != HostFileType::Other) out.Add(name, t == HostFileType::Directory);
    }
  }
  return result;
}

DosError PosixFiles::Stat(const std::string& path, HostEntry& out) {
  out = HostEntry{};
  out.name = LastComponent(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    Fill(st, out);
    return DosError::None;
  }
  int err = errno;
  // A link to nowhere, or to itself, is still an entry of its directory.
  if ((err == ENOENT || err == ELOOP) && ::lstat(path.c_str(), &st) == 0) return DosError::None;
  return FromErrno(err, DosError::ReadFault);
}

DosError PosixFiles::Stamp(const std::string& dir, pc::DirStamp& out) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    return errno == ENOENT ? DosError::PathNotFound : FromErrno(errno, DosError::ReadFault);
  }
  if (!S_ISDIR(st.st_mode)) return DosError::PathNotFound;
  out.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.size = st.st_size;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  out.settled = nowNs - out.mtimeNs > kSettleNs;
  return DosError::None;
}

DosError PosixFiles::Open(const std::string& path, pc::HostOpenMode mode, int& handle) {
  // Non-blocking while we look at what was opened: a fifo would otherwise wait for a peer.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case pc::HostOpenMode::Read:
      flags |= O_RDONLY;
      break;
    case pc::HostOpenMode::ReadWrite:
      flags |= O_RDWR;
      break;
    case pc::HostOpenMode::CreateOrTruncate:
      flags |= O_RDWR | O_CREAT | O_NOFOLLOW;
      break;
    case pc::HostOpenMode::ReadSettings:
    case pc::HostOpenMode::ReadTrusted:
      flags |= O_RDONLY | O_NOFOLLOW;
      break;
  }
  Fd file(::open(path.c_str(), flags, 0666));
  // A link where none is followed is a file we may not use, not a broken path.
  if (!file.Valid() && errno == ELOOP && (flags & O_NOFOLLOW)) return DosError::AccessDenied;
  if (!file.Valid()) return FromErrno(errno, DosError::AccessDenied);
  const int fd = file.get();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return DosError::AccessDenied;
  if (mode == pc::HostOpenMode::ReadSettings || mode == pc::HostOpenMode::ReadTrusted) {
    const TrustRule rule = mode == pc::HostOpenMode::ReadSettings ? TrustRule::Settings : TrustRule::Program;
    if (!DistrustOf(st, rule).empty()) return DosError::AccessDenied;
  }
  // Truncated only now, so that nothing but a regular file is ever cut.
  if ((mode == pc::HostOpenMode::CreateOrTruncate && ::ftruncate(fd, 0) != 0) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    return FromErrno(errno, DosError::WriteFault);
  handle = file.Release();  // the DOS layer owns it from here, until Close
  return DosError::None;
}

DosError PosixFiles::Read(int handle, void* buf, size_t n, size_t& got) {
  got = 0;
  char* p = static_cast<char*>(buf);
  while (got < n) {
    ssize_t r = ::read(handle, p + got, n - got);
    if (r > 0) {
      got += static_cast<size_t>(r);
    } else if (r == 0) {
      break;
    } else if (errno != EINTR) {
      return got > 0 ? DosError::None : FromErrno(errno, DosError::ReadFault);
    }
  }
  return DosError::None;
}

DosError PosixFiles::Write(int handle, const void* buf, size_t n, size_t& written) {
  return DosWrite(handle, static_cast<const char*>(buf), n, written);
}

DosError PosixFiles::Seek(int handle, int64_t offset, int whence, int64_t& pos) {
  static_assert(SEEK_SET == 0 && SEEK_CUR == 1 && SEEK_END == 2);
  off_t r = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (r < 0)
    return errno == EINVAL ? DosError::InvalidFunction : FromErrno(errno, DosError::ReadFault);
  pos = static_cast<int64_t>(r);
  return DosError::None;
}

DosError PosixFiles::StatOpen(int handle, HostEntry& out) {
  struct stat st {};
  if (::fstat(handle, &st) != 0) return FromErrno(errno, DosError::ReadFault);
  out = HostEntry{};
  Fill(st, out);
  return DosError::None;
}

DosError PosixFiles::SetModTime(int handle, const pc::HostTime& t) {
  struct tm tm {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  time_t when = ::mktime(&tm);
  if (when == static_cast<time_t>(-1)) return DosError::AccessDenied;
  struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  if (::futimens(handle, times) != 0) return FromErrno(errno, DosError::WriteFault);
  return DosError::None;
}

DosError PosixFiles::Close(int handle) {
  // Linux releases the descriptor even when close reports EINTR.
  if (::close(handle) != 0 && errno != EINTR) return FromErrno(errno, DosError::WriteFault);
  return DosError::None;
}

DosError PosixFiles::Erase(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return FromErrno(errno, DosError::AccessDenied);
  return DosError::None;
}

int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) == 0) {
    // Both names are the file now; the old one goes, and nothing else was touched.
    ::unlink(from.c_str());
    return 0;
  }
  const int err = errno;
  struct stat st {};
  if (err != EPERM || ::lstat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return err;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SyncDirectoryAt(const std::string& dir) {
  Fd directory(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.Valid()) return errno;
  return ::fsync(directory.get()) == 0 ? 0 : errno;
}

DosError PosixFiles::Rename(const std::string& from, const std::string& to) {
  const int err = RenameWithoutReplacing(from, to);
  return err == 0 ? DosError::None : FromErrno(err, DosError::AccessDenied);
}

DosError PosixFiles::Replace(const std::string& path, std::string_view content,
                             bool privateToOwner) {
  const std::string& target = path;
  struct stat st {};
  // A link in the file's place is replaced by the file, never followed: an archive may have
  // left it there to carry the write elsewhere.
  bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) exists = false;
  if (exists && !S_ISREG(st.st_mode)) return DosError::AccessDenied;
  const std::string dir = pc::HostDirectoryOf(target);
  std::string base = LastComponent(target).substr(0, 200);
  std::string temp;
  Fd file;
  for (int attempt = 0; attempt < 100 && !file.Valid(); ++attempt) {
    temp = dir + "/." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(++tempSerial_) + ".tmp";
    file.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                      privateToOwner ? 0600 : 0666));
    if (!file.Valid() && errno != EEXIST) return FromErrno(errno, DosError::WriteFault);
  }
  if (!file.Valid()) return DosError::WriteFault;
  const int fd = file.get();
  DosError e = DosError::None;
  if (privateToOwner) {
    if (::fchmod(fd, 0600) != 0) e = FromErrno(errno, DosError::WriteFault);
  } else if (exists) {
    // Best effort: only root may hand a file to another owner.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keep our own ownership */
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) e = FromErrno(errno, DosError::WriteFault);
  }
  size_t written = 0;
  if (e == DosError::None) e = DosWrite(fd, content.data(), content.size(), written);
  if (e == DosError::None && written != content.size()) e = DosError::WriteFault;
  if (e == DosError::None && ::fsync(fd) != 0) e = FromErrno(errno, DosError::WriteFault);
  if (!file.Close() && e == DosError::None) e = FromErrno(errno, DosError::WriteFault);
  if (e == DosError::None && ::rename(temp.c_str(), target.c_str()) != 0)
    e = FromErrno(errno, DosError::WriteFault);
  if (e != DosError::None) ::unlink(temp.c_str());
  return e;
}

DosError PosixFiles::RealPathOf(int handle, const std::string& path, std::string& out) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return FromErrno(errno, DosError::AccessDenied);
  out = real;
  std::free(real);
  struct stat there {}, held {};
  if (::stat(out.c_str(), &there) != 0 || ::fstat(handle, &held) != 0)
    return FromErrno(errno, DosError::AccessDenied);
  // The link may have been pointed elsewhere since the file was opened.
  if (!S_ISREG(there.st_mode) || there.st_dev != held.st_dev || there.st_ino != held.st_ino)
    return DosError::AccessDenied;
  return DosError::None;
}

std::vector<PosixFiles::Temporary>::iterator PosixFiles::TemporaryOf(int handle) {
  return std::find_if(temporaries_.begin(), temporaries_.end(),
                      [&](const Temporary& t) { return t.handle == handle; });
}

DosError PosixFiles::CreateTemporary(const std::string& target, int& handle) {
  Fd dir(::open(pc::HostDirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return FromErrno(errno, DosError::PathNotFound);
  const std::string base = LastComponent(target);
  ClearDeadReplacements(dir.get(), base);
  Temporary t{-1, target, {}};
  Fd file(::openat(dir.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!file.Valid()) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return FromErrno(errno, DosError::WriteFault);
    for (int attempt = 0; attempt < kNameAttempts && !file.Valid(); ++attempt) {
      t.name = ReplacementName(base);
      file.Reset(::openat(dir.get(), t.name.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
      if (!file.Valid() && errno != EEXIST) return FromErrno(errno, DosError::WriteFault);
    }
    if (!file.Valid()) return DosError::WriteFault;
  }
  // Held until the file is closed, so that another run never takes it for a dead one's.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (!t.name.empty()) ::unlinkat(dir.get(), t.name.c_str(), 0);
    return FromErrno(errno, DosError::WriteFault);
  }
  t.handle = file.Release();
  temporaries_.push_back(std::move(t));
  handle = temporaries_.back().handle;
  return DosError::None;
}

DosError PosixFiles::Publish(int handle, std::string& out) {
  auto t = TemporaryOf(handle);
  if (t == temporaries_.end()) return DosError::InvalidHandle;
  const std::string dir = pc::HostDirectoryOf(t->target);
  if (t->name.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    const std::string base = LastComponent(t->target);
    for (int attempt = 0; attempt < kNameAttempts && t->name.empty(); ++attempt) {
      std::string name = ReplacementName(base);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, (dir + "/" + name).c_str(),
                   AT_SYMLINK_FOLLOW) == 0)
        t->name = name;
      else if (errno != EEXIST)
        return FromErrno(errno, DosError::WriteFault);
    }
    if (t->name.empty()) return DosError::WriteFault;
  }
  out = dir + "/" + t->name;
  temporaries_.erase(t);
  return DosError::None;
}

DosError PosixFiles::Abandon(int handle) {
  auto t = TemporaryOf(handle);
  if (t == temporaries_.end()) return Close(handle);
  const std::string name = t->name.empty() ? "" : pc::HostDirectoryOf(t->target) + "/" + t->name;
  temporaries_.erase(t);
  DosError e = Close(handle);
  if (!name.empty() && ::unlink(name.c_str()) != 0 && e == DosError::None)
    e = FromErrno(errno, DosError::AccessDenied);
  return e;
}

DosError PosixFiles::CopyRange(int from, int to, uint64_t n, uint64_t& copied) {
  copied = 0;
  bool inKernel = true;
  std::unique_ptr<char[]> buffer;
  off_t start = ::lseek(to, 0, SEEK_CUR);
  while (copied < n) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(n - copied, kCopyStepBytes));
    if (inKernel) {
      ssize_t c = ::copy_file_range(from, nullptr, to, nullptr, want, 0);
      if (c > 0) {
        // The disk starts on what was copied while the copy goes on, so that a Sync at the
        // end waits for the last step rather than for the whole file.
        if (start >= 0)
          ::sync_file_range(to, start + static_cast<off_t>(copied), c, SYNC_FILE_RANGE_WRITE);
        copied += static_cast<uint64_t>(c);
        continue;
      }
      if (c == 0) break;
      if (errno == EINTR) continue;
      // Not between these two files (another file system, an old kernel): through a buffer.
      if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
        return FromErrno(errno, DosError::WriteFault);
      inKernel = false;
      buffer.reset(new char[kCopyBufferBytes]);
      continue;
    }
    size_t got = 0;
    if (DosError e = Read(from, buffer.get(), std::min(want, kCopyBufferBytes), got);
        e != DosError::None)
      return e;
    if (got == 0) break;
    size_t written = 0;
    if (DosError e = DosWrite(to, buffer.get(), got, written); e != DosError::None) return e;
    if (written != got) return DosError::WriteFault;
    copied += got;
  }
  return DosError::None;
}

DosError PosixFiles::CopyAttributes(int from, int to) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return FromErrno(errno, DosError::ReadFault);
  // Only root may hand a file to another owner; anyone else keeps the file as their own.
  if (::fchown(to, st.st_uid, st.st_gid) != 0) { /* best effort */
  }
  if (::fchmod(to, st.st_mode & 07777) != 0) return FromErrno(errno, DosError::WriteFault);
  struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  if (::futimens(to, times) != 0) return FromErrno(errno, DosError::WriteFault);
  return DosError::None;
}

DosError PosixFiles::Sync(int handle) {
  if (::fsync(handle) != 0) return FromErrno(errno, DosError::WriteFault);
  return DosError::None;
}

DosError PosixFiles::SyncDirectory(const std::string& dir) {
  Fd directory(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.Valid())
    return errno == ENOENT ? DosError::PathNotFound : FromErrno(errno, DosError::PathNotFound);
  if (::fsync(directory.get()) != 0) return FromErrno(errno, DosError::WriteFault);
  return DosError::None;
}

DosError PosixFiles::RenameReplacing(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno, DosError::AccessDenied);
  return DosError::None;
}

DosError PosixFiles::FreeSpace(const std::string& path, uint64_t& bytes) {
  struct statvfs vfs {};
  if (::statvfs(path.c_str(), &vfs) != 0) return FromErrno(errno, DosError::PathNotFound);
  bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
  return DosError::None;
}

std::string PosixFiles::ShippedFile(std::string_view name) { return FindShippedDataFile(name, shippedDirs_); }

}  // namespace host
