#pragma once
// A regular file opened for reading at offsets, for the code that reads zip records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zip/source.h"

namespace archivers {

class ArchiveFile {
 public:
  explicit ArchiveFile(const std::string& path);
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;
  ~ArchiveFile();

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }
  // False when any of the n bytes lies past the end of the file.
  bool Read(uint64_t offset, void* buf, size_t n) const;
  bool Read(uint64_t offset, std::vector<unsigned char>& buf) const {
    return Read(offset, buf.data(), buf.size());
  }
  // The file for the zip room; it reads through this object, which must outlive it.
  zip::Source source() const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace archivers
