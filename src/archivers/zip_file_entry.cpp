/*
 * Builds the zip records around one deflated file as byte strings, leaving the writing to the
 * caller. The local header and central entry share FillFields, so their common fields agree when
 * both get the same facts. The central entry also needs the local header's offset, and EndRecords
 * needs the directory's final size and position, so the calls follow the archive's layout.
 */
#include "archivers/zip_file_entry.h"

#include <vector>

#include "zip/end_record.h"
#include "zip/extra_fields.h"
#include "zip/headers.h"
#include "zip/records.h"

namespace archivers {
namespace {

constexpr uint16_t kMadeBy = 3 << 8 | 30;  // Unix, zip 3.0
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kFlagFast = 4;  // levels 1 and 2
constexpr uint16_t kFlagSlow = 2;  // levels 8 and 9
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kOwnerWrite = 0200;

// Levels 3 to 7 set neither bit.
uint16_t LevelFlags(int level) {
  if (level <= 2) return kFlagFast;
  return level >= 8 ? kFlagSlow : 0;
}

void FillFields(zip::EntryFields& h, const FileEntryFacts& f, bool wide) {
  h.versionNeeded = wide ? zip::kZip64Version : kVersionDeflate;
  h.flags = LevelFlags(f.level);
  h.method = kMethodDeflate;
  h.time = f.dosTime;
  h.date = f.dosDate;
  h.crc = f.crc;
  h.packed = f.packed;
  h.size = f.size;
}

}  // namespace

// Adding one and clearing the lowest bit rounds up: 5 gives 6, and 4 stays 4.
int64_t DosRoundedSeconds(int64_t mtime) { return (mtime + 1) & ~int64_t{1}; }

void DosStamp(const LocalClock& c, uint16_t& dosTime, uint16_t& dosDate) {
  if (c.year < 1980) {
    dosTime = 0;
    dosDate = 1 << 5 | 1;
    return;
  }
  // The year has seven bits counted from 1980, so 2107 is the last that fits.
  const int year = c.year > 2107 ? 2107 : c.year;
  // Seconds are stored in units of two: 13:45:30 packs as 26624 + 1440 + 15 = 28079.
  dosTime = static_cast<uint16_t>(c.hour << 11 | c.minute << 5 | c.second / 2);
  dosDate = static_cast<uint16_t>((year - 1980) << 9 | c.month << 5 | c.day);
}

bool LocalSizesWide(uint64_t size) { return size > zip::kWide32; }

std::string FileLocalHeader(const FileEntryFacts& f) {
  zip::LocalHeader h;
  h.wideSizes = LocalSizesWide(f.size);
  FillFields(h, f, h.wideSizes);
  h.name = f.name;
  zip::AppendUnixTimes(h.extra, static_cast<uint32_t>(f.mtime), static_cast<uint32_t>(f.atime),
                       zip::HeaderKind::kLocal);
  zip::AppendOwnerIds(h.extra, f.uid, f.gid);
  if (h.wideSizes) {
    const uint64_t sizes[] = {f.size, f.packed};
    zip::AppendZip64Block(h.extra, sizes);
  }
  std::string out;
  zip::AppendLocalHeader(out, h);
  return out;
}

std::string FileCentralEntry(const FileEntryFacts& f, uint64_t offset) {
  // The values in the format's order, each only when its field is too narrow.
  std::vector<uint64_t> wide;
  // A value equal to the limit must go wide too, because that number in the narrow field is the
  // marker for a zip64 value. If only the offset is too large, the block holds the offset alone.
  for (uint64_t v : {f.size, f.packed, offset}) {
    if (v >= zip::kWide32) wide.push_back(v);
  }
  zip::CentralHeader h;
  h.madeBy = kMadeBy;
  FillFields(h, f, LocalSizesWide(f.size) || !wide.empty());
  h.internalAttributes = f.text ? 1 : 0;
  // The Unix mode fills the upper half and the DOS attributes the lower: mode 0100444 gives
  // 0x81240001, with the read-only bit set because the owner may not write.
  h.externalAttributes = f.mode << 16 | ((f.mode & kOwnerWrite) ? 0 : kDosReadOnly);
  h.offset = offset;
  h.name = f.name;
  zip::AppendUnixTimes(h.extra, static_cast<uint32_t>(f.mtime), static_cast<uint32_t>(f.atime),
                       zip::HeaderKind::kCentral);
  zip::AppendOwnerIds(h.extra, f.uid, f.gid);
  if (!wide.empty()) zip::AppendZip64Block(h.extra, wide);
  std::string out;
  zip::AppendCentralHeader(out, h);
  return out;
}

std::string EndRecords(uint64_t count, uint64_t dirSize, uint64_t dirOffset) {
  std::string out;
  // The offset goes before the size here, the reverse of this function's own parameters.
  zip::AppendEndRecords(out, count, dirOffset, dirSize, kMadeBy, {});
  return out;
}

}  // namespace archivers
