#include "archivers/zip_layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace archivers {
namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kZip64EndSig = 0x06064b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;

class File {
 public:
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      size_ = static_cast<uint64_t>(st.st_size);
    } else if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }
  bool Read(uint64_t offset, void* buf, size_t n) const {
    if (offset > size_ || n > size_ - offset) return false;
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
      const ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
      if (got <= 0) return false;
      p += got;
      offset += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t U64(const unsigned char* p) {
  return static_cast<uint64_t>(U32(p)) | static_cast<uint64_t>(U32(p + 4)) << 32;
}

// The compressed size from the zip64 field of a local header, which always holds the
// original size and then the compressed one.
std::optional<uint64_t> Zip64CompressedSize(const std::vector<unsigned char>& extra) {
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    const uint16_t id = U16(&extra[at]);
    const uint16_t len = U16(&extra[at + 2]);
    if (at + 4 + len > extra.size()) break;
    if (id == 0x0001) {
      if (len >= 16) return U64(&extra[at + 12]);
      break;
    }
    at += 4 + len;
  }
  return std::nullopt;
}

}  // namespace

bool ReadCentralDirectory(const std::string& path, std::vector<CentralEntry>& out) {
  out.clear();
  File file(path);
  if (!file.ok() || file.size() < kEndSize) return false;

  const uint64_t tailSize = std::min<uint64_t>(file.size(), kEndSize + 0xFFFF);
  std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
  if (!file.Read(file.size() - tailSize, tail.data(), tail.size())) return false;
  size_t end = std::string::npos;
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
    if (U32(&tail[i]) == kEndSig && i + kEndSize + U16(&tail[i + 20]) <= tail.size()) {
      end = i;
      break;
    }
  }
  if (end == std::string::npos) return false;
  const uint64_t endPos = file.size() - tailSize + end;
  uint64_t count = U16(&tail[end + 10]);
  uint64_t dirSize = U32(&tail[end + 12]);
  uint64_t dirEnd = endPos;  // where the directory should stop: at the (zip64) end record

  if (endPos >= 20) {
    unsigned char loc[20];
    if (file.Read(endPos - 20, loc, sizeof loc) && U32(loc) == kZip64LocatorSig) {
      const uint64_t z64 = U64(loc + 8);
      unsigned char rec[56];
      // The recorded offset counts from the archive's start; data in front moves the
      // record, which then sits right before the locator.
      const uint64_t guess = endPos - 20 >= 56 ? endPos - 20 - 56 : 0;
      for (const uint64_t at : {z64, guess}) {
        if (file.Read(at, rec, sizeof rec) && U32(rec) == kZip64EndSig) {
          count = U64(rec + 32);
          dirSize = U64(rec + 40);
          dirEnd = at;
          break;
        }
      }
    }
  }
  if (dirSize > dirEnd) return false;
  const uint64_t dirStart = dirEnd - dirSize;  // data in front shifts every offset alike
  if (count > dirSize / kCentralSize) return false;

  std::vector<unsigned char> dir(static_cast<size_t>(dirSize));
  if (!file.Read(dirStart, dir.data(), dir.size())) return false;
  size_t at = 0;
  for (uint64_t k = 0; k < count; ++k) {
    if (at + kCentralSize > dir.size() || U32(&dir[at]) != kCentralSig) return false;
    const size_t nameLen = U16(&dir[at + 28]);
    const size_t skip = kCentralSize + nameLen + U16(&dir[at + 30]) + U16(&dir[at + 32]);
    if (at + skip > dir.size()) return false;
    CentralEntry entry;
    entry.flags = U16(&dir[at + 8]);
    entry.name.assign(reinterpret_cast<const char*>(&dir[at + kCentralSize]), nameLen);
    out.push_back(std::move(entry));
    at += skip;
  }
  return true;
}

bool BeginsWithLocalHeader(const std::string& path) {
  File file(path);
  unsigned char sig[4];
  return file.ok() && file.Read(0, sig, sizeof sig) && U32(sig) == kLocalSig;
}

std::optional<uint64_t> FirstCutEntry(const std::string& path) {
  File file(path);
  if (!file.ok()) return std::nullopt;
  uint64_t pos = 0;
  while (true) {
    unsigned char sig[4];
    if (!file.Read(pos, sig, sizeof sig)) return std::nullopt;  // ends after a whole entry
    if (U32(sig) != kLocalSig) return std::nullopt;             // the directory, or foreign bytes
    unsigned char head[kLocalSize];
    if (!file.Read(pos, head, sizeof head)) return pos;
    const uint16_t flags = U16(head + 6);
    if ((flags & 0x08) != 0) return std::nullopt;
    const size_t nameLen = U16(head + 26);
    const size_t extraLen = U16(head + 28);
    uint64_t packed = U32(head + 18);
    std::vector<unsigned char> extra(extraLen);
    if (!file.Read(pos + kLocalSize + nameLen, extra.data(), extra.size())) return pos;
    if (packed == 0xFFFFFFFF) {
      auto wide = Zip64CompressedSize(extra);
      if (!wide) return std::nullopt;
      packed = *wide;
    }
    const uint64_t dataStart = pos + kLocalSize + nameLen + extraLen;
    if (packed > file.size() - dataStart) return pos;
    pos = dataStart + packed;
  }
}

}  // namespace archivers
