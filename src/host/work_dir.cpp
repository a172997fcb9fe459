/*
 * Creates a uniquely named directory, adds up the sizes of the files directly in it, and clears it
 * out on destruction. An empty path_ marks a failed creation, and the destructor then touches
 * nothing.
 */
#include "host/work_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

WorkDir::WorkDir(const std::string& parent, const std::string& stem) {
  std::string pattern = parent + (parent.ends_with("/") ? "" : "/") + "." + stem + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) != nullptr) {
    path_ = buf.data();
  } else {
    error_ = std::strerror(errno);
  }
}

uint64_t WorkDir::Bytes() const {
  uint64_t total = 0;
  if (DIR* dir = ::opendir(path_.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      struct stat st {};
      // Links and subdirectories add nothing, and a file deleted since readdir named it is passed
      // over.
      if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        total += static_cast<uint64_t>(st.st_size);
    }
    ::closedir(dir);
  }
  return total;
}

WorkDir::~WorkDir() {
  if (path_.empty()) return;
  if (DIR* dir = ::opendir(path_.c_str())) {
    // Names are gathered first so that nothing is unlinked while readdir is still walking the
    // directory.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) ::unlink(File(name).c_str());
  }
  ::rmdir(path_.c_str());
}

}  // namespace host
