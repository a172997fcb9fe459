#include "host/path_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/fd.h"

namespace host {

PathStamp StampOf(const std::string& path) {
  PathStamp stamp;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.link = S_ISLNK(st.st_mode);
  stamp.directory = S_ISDIR(st.st_mode);
  stamp.fileOrDirectory = S_ISREG(st.st_mode) || stamp.directory;
  stamp.mode = static_cast<uint32_t>(st.st_mode & 07777);
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.changeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

bool SameStamp(const PathStamp& a, const PathStamp& b) {
  return a.exists == b.exists && a.link == b.link && a.device == b.device &&
         a.inode == b.inode && a.changeNs == b.changeNs;
}

bool ClearModeBits(const std::string& path, uint32_t bits) {
  // O_PATH with O_NOFOLLOW pins the file itself; fchmod does not take such a descriptor,
  // so the change goes through its /proc name, which names that very file.
  Fd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  const mode_t mode = st.st_mode & 07777;
  if ((mode & bits) == 0) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  return ::chmod(self.c_str(), mode & ~static_cast<mode_t>(bits)) == 0;
}

}  // namespace host
