#include "zip/archive_reads.h"

#include <algorithm>

#include "zip/end_record.h"
#include "zip/extra_fields.h"
#include "zip/headers.h"
#include "zip/little_endian.h"
#include "zip/signature_scan.h"

namespace zip {

bool ReadCentralDirectory(const Source& file, std::vector<CentralEntry>& out) {
  out.clear();
  EndRecord end;
  if (!FindEndRecords(file, end) || end.dirSize > end.dirEnd) return false;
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

std::optional<EntryClaim> ClaimedEntries(const Source& file) {
  EndRecord end;
  if (FindEndRecords(file, end) && end.count <= end.dirSize / kCentralSize)
    return EntryClaim{end.count, true};
  // No directory to believe: every header signature left is an entry that was there.
  uint64_t locals = 0, centrals = 0;
  const bool read = ScanSignatures(file, {kLocalSig, kCentralSig}, [&](uint64_t, uint32_t sig) {
    ++(sig == kLocalSig ? locals : centrals);
    return true;
  });
  if (!read) return std::nullopt;
  return EntryClaim{std::max(locals, centrals), false};
}

std::optional<std::string> ArchiveComment(const Source& file) {
  EndRecord end;
  if (!FindEndRecords(file, end)) return std::nullopt;
  return end.comment;
}

bool BeginsWithLocalHeader(const Source& file) {
  unsigned char sig[4];
  return file.Read(0, sig, sizeof sig) && Get32(sig) == kLocalSig;
}

std::optional<uint64_t> FirstCutEntry(const Source& file) {
  uint64_t pos = 0;
  while (true) {
    unsigned char sig[4];
    if (!file.Read(pos, sig, sizeof sig)) return std::nullopt;  // ends after a whole entry
    if (Get32(sig) != kLocalSig) return std::nullopt;           // the directory, or foreign bytes
    unsigned char head[kLocalSize];
    if (!file.Read(pos, head, sizeof head)) return pos;
    if ((Get16(head + 6) & kFlagDescriptor) != 0) return std::nullopt;
    const size_t nameLen = Get16(head + 26);
    const size_t extraLen = Get16(head + 28);
    uint64_t packed = Get32(head + 18);
    Bytes extra(extraLen);
    if (!file.Read(pos + kLocalSize + nameLen, extra)) return pos;
    if (packed == kWide32) {
      // A local zip64 block always holds the original size, then the compressed one.
      const std::optional<BlockPlace> z64 = FindBlock(extra, kZip64Id);
      if (!z64 || z64->length < 16) return std::nullopt;
      packed = Get64(&extra[z64->data + 8]);
    }
    const uint64_t dataStart = pos + kLocalSize + nameLen + extraLen;
    if (packed > file.size - dataStart) return pos;
    pos = dataStart + packed;
  }
}

}  // namespace zip
