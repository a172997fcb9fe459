#include "archivers/repair/whole_headers.h"

#include <algorithm>
#include <vector>

#include "archivers/archive_file.h"
#include "zip/end_record.h"
#include "zip/extra_fields.h"
#include "zip/signature_scan.h"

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

// Without an end record to say where the directory is (the file was cut in it or after
// it): the headers that follow the first one whose local header agrees, up to the first
// that is not whole. The scan is the one pass over the file that counting the entries of
// such an archive makes anyway.
std::vector<CentralHeader> CutDirectory(const Source& file) {
  std::vector<CentralHeader> all;
  zip::ScanSignatures(file, {zip::kCentralSig}, [&](uint64_t at, uint32_t) {
    CentralHeader c;
    if (!zip::ReadCentralHeader(file, at, c) || !Agrees(file, c, 0)) return true;
    do {
      at += c.recordSize;
      all.push_back(std::move(c));
      c = {};
    } while (zip::ReadCentralHeader(file, at, c));
    return false;
  });
  return all;
}

}  // namespace

WholeHeaders WholeHeaders::Of(const std::string& path) {
  WholeHeaders found;
  const ArchiveFile archive(path);
  if (!archive.ok()) return found;
  const Source file = SourceOf(archive);
  EndRecord end;
  std::optional<std::vector<CentralHeader>> all;
  uint64_t shift = 0;  // data in front
  if (zip::FindEndRecords(file, end)) {
    for (const uint64_t start : {end.dirEnd - std::min(end.dirEnd, end.dirSize), end.dirOffset}) {
      if ((all = ParseAll(file, start, end.dirEnd, end.count))) {
        shift = start - std::min(start, end.dirOffset);
        break;
      }
    }
  }
  if (!all) all = CutDirectory(file);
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
