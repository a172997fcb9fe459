#include "archivers/repair/whole_headers.h"

#include <algorithm>
#include <vector>

#include "archivers/archive_file.h"
#include "zip/end_record.h"
#include "zip/extra_fields.h"

namespace archivers {
namespace {

using zip::Bytes;
using zip::EndRecord;
using zip::kCentralSize;
using zip::kFlagDescriptor;
using zip::kFlagEncrypted;
using zip::kWide32;
using zip::Source;

constexpr uint16_t kFlagsThatShapeTheData = kFlagEncrypted | kFlagDescriptor;

// The headers of a directory that starts at `dirStart`, when all `count` of them are whole.
std::optional<std::vector<CentralHeader>> ParseAll(const Source& file, uint64_t dirStart,
                                                   uint64_t dirEnd, uint64_t count) {
  if (dirStart > dirEnd || count > (dirEnd - dirStart) / kCentralSize) return std::nullopt;
  Bytes dir(static_cast<size_t>(dirEnd - dirStart));
  if (!file.Read(dirStart, dir)) return std::nullopt;
  std::vector<CentralHeader> all;
  for (size_t at = 0; all.size() < count;) {
    CentralHeader c;
    if (!zip::ParseCentralHeader(dir, at, c)) return std::nullopt;
    at += c.recordSize;
    all.push_back(std::move(c));
  }
  return all;
}

bool Agrees(const Source& file, const CentralHeader& c, uint64_t shift) {
  LocalHeader local;
  if (!c.wideFieldsFound || !zip::ExtraWellFormed(c.extra) || c.offset == kWide32 ||
      !zip::ReadLocalHeader(file, c.offset + shift, local))
    return false;
  if (local.name != c.name || local.method != c.method ||
      (local.flags & kFlagsThatShapeTheData) != (c.flags & kFlagsThatShapeTheData))
    return false;
  if ((local.flags & kFlagDescriptor) == 0 &&
      (local.crc != c.crc || local.packed != c.packed || local.size != c.size))
    return false;
  return zip::EntryDataEnd(file, local, c.crc, c.packed, c.size) != 0;
}

}  // namespace

WholeHeaders WholeHeaders::Of(const std::string& path) {
  WholeHeaders found;
  const ArchiveFile archive(path);
  const Source file = archive.source();
  EndRecord end;
  if (!archive.ok() || !zip::FindEndRecords(file, end)) return found;
  std::optional<std::vector<CentralHeader>> all;
  uint64_t dirStart = 0;
  for (const uint64_t start : {end.dirEnd - std::min(end.dirEnd, end.dirSize), end.dirOffset}) {
    if ((all = ParseAll(file, start, end.dirEnd, end.count))) {
      dirStart = start;
      break;
    }
  }
  if (!all) return found;
  const uint64_t shift = dirStart - std::min(dirStart, end.dirOffset);  // data in front
  for (CentralHeader& c : *all) {
    if (!Agrees(file, c, shift)) continue;
    Key key{c.name, c.method, c.crc, c.packed, c.size};
    found.headers_.emplace(std::move(key), std::move(c));
  }
  return found;
}

const CentralHeader* WholeHeaders::Find(const LocalHeader& local, uint32_t crc, uint64_t packed,
                                        uint64_t size) const {
  const auto it = headers_.find(Key{local.name, local.method, crc, packed, size});
  if (it == headers_.end()) return nullptr;
  const uint16_t flags = it->second.flags;
  if ((local.flags & kFlagsThatShapeTheData) != (flags & kFlagsThatShapeTheData)) return nullptr;
  return &it->second;
}

}  // namespace archivers
