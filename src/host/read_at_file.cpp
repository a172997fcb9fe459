/*
 * Keeps one descriptor and the size taken at opening, against which each read is checked.
 */
#include "host/read_at_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

ReadAtFile::ReadAtFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    size_ = static_cast<uint64_t>(st.st_size);
  } else if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

ReadAtFile::~ReadAtFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReadAtFile::Read(uint64_t offset, void* buf, size_t n) const {
  // The offset is tested first so that the subtraction cannot wrap: with size 10 and offset 8, n
  // may be at most 2.
  if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
    // Zero here means the file has shrunk since it was opened.
    if (got <= 0) return false;
    p += got;
    offset += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace host
