#include "archivers/zip_layout.h"

#include <algorithm>
#include <cstring>

#include "archivers/archive_file.h"
#include "archivers/le_bytes.h"
#include "archivers/zip_records.h"

namespace archivers {
namespace {

// The compressed size from the zip64 field of a local header, which always holds the
// original size and then the compressed one.
std::optional<uint64_t> Zip64CompressedSize(const std::vector<unsigned char>& extra) {
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    const uint16_t id = Get16(&extra[at]);
    const uint16_t len = Get16(&extra[at + 2]);
    if (at + 4 + len > extra.size()) break;
    if (id == 0x0001) {
      if (len >= 16) return Get64(&extra[at + 12]);
      break;
    }
    at += 4 + len;
  }
  return std::nullopt;
}

}  // namespace

bool ReadCentralDirectory(const std::string& path, std::vector<CentralEntry>& out) {
  out.clear();
  const ArchiveFile file(path);
  EndRecord end;
  if (!file.ok() || !FindEndRecord(file, end) || end.dirSize > end.dirEnd) return false;
  if (end.count > end.dirSize / kCentralSize) return false;
  // Data in front of the archive shifts every offset alike: the directory ends at the
  // (zip64) end record.
  Bytes dir(static_cast<size_t>(end.dirSize));
  if (!file.Read(end.dirEnd - end.dirSize, dir)) return false;
  size_t at = 0;
  for (uint64_t k = 0; k < end.count; ++k) {
    CentralHeader header;
    if (!ParseCentralHeader(dir, at, header)) return false;
    out.push_back(
        {header.name, header.flags, header.packed, header.madeBy, header.externalAttributes});
    at += header.recordSize;
  }
  return true;
}

std::optional<EntryClaim> ClaimedEntries(const std::string& path) {
  const ArchiveFile file(path);
  if (!file.ok()) return std::nullopt;
  EndRecord end;
  if (FindEndRecord(file, end) && end.count <= end.dirSize / kCentralSize)
    return EntryClaim{end.count, true};
  // No directory to believe: every header signature left is an entry that was there.
  uint64_t locals = 0, centrals = 0;
  Bytes buf(1 << 20);
  for (uint64_t at = 0; at < file.size();) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), file.size() - at));
    if (!file.Read(at, buf.data(), n)) return std::nullopt;
    for (size_t i = 0; i + 4 <= n; ++i) {
      if (buf[i] != 'P') continue;
      const uint32_t sig = Get32(&buf[i]);
      locals += sig == kLocalSig;
      centrals += sig == kCentralSig;
    }
    if (at + n == file.size()) break;
    at += n - 3;  // a signature across the seam is seen in the next piece
  }
  return EntryClaim{std::max(locals, centrals), false};
}

std::optional<std::string> ArchiveComment(const std::string& path) {
  const ArchiveFile file(path);
  EndRecord end;
  if (!file.ok() || !FindEndRecord(file, end)) return std::nullopt;
  return end.comment;
}

bool BeginsWithLocalHeader(const std::string& path) {
  const ArchiveFile file(path);
  unsigned char sig[4];
  return file.ok() && file.Read(0, sig, sizeof sig) && Get32(sig) == kLocalSig;
}

std::optional<uint64_t> FirstCutEntry(const std::string& path) {
  const ArchiveFile file(path);
  if (!file.ok()) return std::nullopt;
  uint64_t pos = 0;
  while (true) {
    unsigned char sig[4];
    if (!file.Read(pos, sig, sizeof sig)) return std::nullopt;  // ends after a whole entry
    if (Get32(sig) != kLocalSig) return std::nullopt;           // the directory, or foreign bytes
    unsigned char head[kLocalSize];
    if (!file.Read(pos, head, sizeof head)) return pos;
    const uint16_t flags = Get16(head + 6);
    if ((flags & 0x08) != 0) return std::nullopt;
    const size_t nameLen = Get16(head + 26);
    const size_t extraLen = Get16(head + 28);
    uint64_t packed = Get32(head + 18);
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
