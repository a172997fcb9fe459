#pragma once
// A regular file opened for reading at offsets, as the readers of archive records want it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class ReadAtFile {
 public:
  // ok() is false when the path names no regular file we may read.
  explicit ReadAtFile(const std::string& path);
  ReadAtFile(const ReadAtFile&) = delete;
  ReadAtFile& operator=(const ReadAtFile&) = delete;
  ~ReadAtFile();

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  uint64_t size() const { return size_; }
  // False when any of the n bytes lies past the end of the file.
  bool Read(uint64_t offset, void* buf, size_t n) const;
  bool Read(uint64_t offset, std::vector<unsigned char>& buf) const {
    return Read(offset, buf.data(), buf.size());
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace host
