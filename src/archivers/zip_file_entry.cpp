#include "archivers/zip_file_entry.h"

#include "archivers/le_bytes.h"
#include "archivers/zip_records.h"

namespace archivers {
namespace {

constexpr uint16_t kMadeBy = 3 << 8 | 30;  // Unix, zip 3.0
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kUnixOwnerId = 0x7875;  // "ux"
constexpr uint8_t kTimesModAndAccess = 3;
constexpr uint16_t kFlagFast = 4;  // levels 1 and 2
constexpr uint16_t kFlagSlow = 2;  // levels 8 and 9
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kOwnerWrite = 0200;
constexpr uint32_t kZip64EndLength = kZip64EndSize - 12;  // what follows its length field

uint16_t LevelFlags(int level) {
  if (level <= 2) return kFlagFast;
  return level >= 8 ? kFlagSlow : 0;
}

uint32_t Narrow(uint64_t v) { return v >= kWide32 ? kWide32 : static_cast<uint32_t>(v); }

void AppendOwner(std::string& out, const FileEntryFacts& f) {
  Append16(out, kUnixOwnerId);
  Append16(out, 11);
  out.push_back(1);  // version
  out.push_back(4);
  Append32(out, f.uid);
  out.push_back(4);
  Append32(out, f.gid);
}

uint16_t VersionNeeded(const FileEntryFacts& f, bool centralWide) {
  return LocalSizesWide(f.size) || centralWide ? kVersionZip64 : kVersionDeflate;
}

}  // namespace

int64_t DosRoundedSeconds(int64_t mtime) { return (mtime + 1) & ~int64_t{1}; }

void DosStamp(const LocalClock& c, uint16_t& dosTime, uint16_t& dosDate) {
  if (c.year < 1980) {
    dosTime = 0;
    dosDate = 1 << 5 | 1;
    return;
  }
  const int year = c.year > 2107 ? 2107 : c.year;
  dosTime = static_cast<uint16_t>(c.hour << 11 | c.minute << 5 | c.second / 2);
  dosDate = static_cast<uint16_t>((year - 1980) << 9 | c.month << 5 | c.day);
}

bool LocalSizesWide(uint64_t size) { return size > kWide32; }

std::string FileLocalHeader(const FileEntryFacts& f) {
  const bool wide = LocalSizesWide(f.size);
  std::string extra;
  Append16(extra, kUnixTimeId);
  Append16(extra, 9);
  extra.push_back(static_cast<char>(kTimesModAndAccess));
  Append32(extra, static_cast<uint32_t>(f.mtime));
  Append32(extra, static_cast<uint32_t>(f.atime));
  AppendOwner(extra, f);
  if (wide) {
    Append16(extra, kZip64Id);
    Append16(extra, 16);
    Append64(extra, f.size);
    Append64(extra, f.packed);
  }
  std::string out;
  Append32(out, kLocalSig);
  Append16(out, VersionNeeded(f, false));
  Append16(out, LevelFlags(f.level));
  Append16(out, kMethodDeflate);
  Append16(out, f.dosTime);
  Append16(out, f.dosDate);
  Append32(out, f.crc);
  Append32(out, wide ? kWide32 : static_cast<uint32_t>(f.packed));
  Append32(out, wide ? kWide32 : static_cast<uint32_t>(f.size));
  Append16(out, static_cast<uint16_t>(f.name.size()));
  Append16(out, static_cast<uint16_t>(extra.size()));
  return out + f.name + extra;
}

std::string FileCentralEntry(const FileEntryFacts& f, uint64_t offset) {
  std::string wide;
  if (f.size >= kWide32) Append64(wide, f.size);
  if (f.packed >= kWide32) Append64(wide, f.packed);
  if (offset >= kWide32) Append64(wide, offset);
  std::string extra;
  Append16(extra, kUnixTimeId);
  Append16(extra, 5);
  extra.push_back(static_cast<char>(kTimesModAndAccess));
  Append32(extra, static_cast<uint32_t>(f.mtime));
  AppendOwner(extra, f);
  if (!wide.empty()) {
    Append16(extra, kZip64Id);
    Append16(extra, static_cast<uint16_t>(wide.size()));
    extra += wide;
  }
  std::string out;
  Append32(out, kCentralSig);
  Append16(out, kMadeBy);
  Append16(out, VersionNeeded(f, !wide.empty()));
  Append16(out, LevelFlags(f.level));
  Append16(out, kMethodDeflate);
  Append16(out, f.dosTime);
  Append16(out, f.dosDate);
  Append32(out, f.crc);
  Append32(out, Narrow(f.packed));
  Append32(out, Narrow(f.size));
  Append16(out, static_cast<uint16_t>(f.name.size()));
  Append16(out, static_cast<uint16_t>(extra.size()));
  Append16(out, 0);  // comment
  Append16(out, 0);  // disk
  Append16(out, f.text ? 1 : 0);
  Append32(out, f.mode << 16 | ((f.mode & kOwnerWrite) ? 0 : kDosReadOnly));
  Append32(out, Narrow(offset));
  return out + f.name + extra;
}

std::string EndRecords(uint64_t count, uint64_t dirSize, uint64_t dirOffset) {
  std::string out;
  const bool wide = count >= 0xFFFF || dirSize >= kWide32 || dirOffset >= kWide32;
  if (wide) {
    const uint64_t zip64EndAt = dirOffset + dirSize;
    Append32(out, kZip64EndSig);
    Append64(out, kZip64EndLength);
    Append16(out, kMadeBy);
    Append16(out, kVersionZip64);
    Append32(out, 0);
    Append32(out, 0);
    Append64(out, count);
    Append64(out, count);
    Append64(out, dirSize);
    Append64(out, dirOffset);
    Append32(out, kZip64LocatorSig);
    Append32(out, 0);
    Append64(out, zip64EndAt);
    Append32(out, 1);
  }
  Append32(out, kEndSig);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, count >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count));
  Append16(out, count >= 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count));
  Append32(out, Narrow(dirSize));
  Append32(out, Narrow(dirOffset));
  Append16(out, 0);  // comment
  return out;
}

}  // namespace archivers
