/*
 * Computes a new central directory from the local headers that a zip's present directory points
 * to, and writes it behind the kept data as a new file. MendCentralDirectory turns each central
 * header into a Kept through Whole, swaps in a matching original header, sorts by place, drops
 * overlapping entries and lets AppendCentral put the rest into out.tail. WriteMended then copies
 * the first out.keep bytes and adds that tail, so its `from` must be the file the tail was
 * computed for. Offsets in the new records are real file positions, with any data in front counted
 * in.
 */
#include "archivers/repair/zip_mend.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "archivers/archive_file.h"
#include "archivers/repair/whole_headers.h"
#include "zip/end_record.h"
#include "zip/extra_fields.h"
#include "zip/headers.h"
#include "zip/little_endian.h"

namespace archivers {
namespace {

using zip::Append64;
using zip::AppendBlock;
using zip::AppendCentralHeader;
using zip::AppendEndRecords;
using zip::Bytes;
using zip::CentralHeader;
using zip::EndRecord;
using zip::EntryDataEnd;
using zip::EntryFields;
using zip::ExtraBlock;
using zip::ExtraWellFormed;
using zip::FindEndRecords;
using zip::kFlagDescriptor;
using zip::kOwnerIdsId;
using zip::kUnixTimeId;
using zip::kWide32;
using zip::kZip64Id;
using zip::kZip64Version;
using zip::LocalHeader;
using zip::ParseCentralHeader;
using zip::Put32;
using zip::ReadLocalHeader;
using zip::Source;
using zip::UnixModTime;
using zip::WithoutBlock;

constexpr uint16_t kMadeOnUnix = 3 << 8 | 30;
constexpr uint32_t kRegularFile = 0100000;  // the Unix mode bits, as zip keeps them
constexpr uint32_t kDirectory = 0040000;
constexpr uint32_t kDosDirectory = 0x10;

// The check sum and sizes here are the ones the data end was worked out with, from the local
// header or, with a descriptor, from the central one. AppendCentral writes these last, over those
// of either header.
struct Kept {
  LocalHeader local;
  CentralHeader central;
  uint32_t crc = 0;
  uint64_t packed = 0;
  uint64_t size = 0;
  uint64_t dataEnd = 0;
  bool original = false;  // `central` is the damaged archive's own, whole header
};

bool IsDirectory(const std::string& name) { return !name.empty() && name.back() == '/'; }

// The central form of the local blocks that have one: "UT" keeps its flags and only the
// modification time; "ux" is the same in both.
Bytes CentralExtraFromLocal(const Bytes& local) {
  Bytes extra;
  // A block without its flags byte is left out; one without a modification time is written as that
  // single byte.
  if (const std::optional<Bytes> ut = ExtraBlock(local, kUnixTimeId); ut && !ut->empty()) {
    Bytes central{(*ut)[0]};
    if (const std::optional<uint32_t> mtime = UnixModTime(local)) {
      unsigned char t[4];
      Put32(t, *mtime);
      central.insert(central.end(), t, t + 4);
    }
    AppendBlock(extra, kUnixTimeId, central);
  }
  if (const std::optional<Bytes> ids = ExtraBlock(local, kOwnerIdsId)) {
    AppendBlock(extra, kOwnerIdsId, *ids);
  }
  return extra;
}

// Two absent times compare equal as well, so a well-formed field without a time is kept when the
// local one has none. The old zip64 block goes either way, as AppendCentral makes a fresh one from
// the final values.
Bytes CentralExtra(const Kept& k) {
  const Bytes& c = k.central.extra;
  if (ExtraWellFormed(c) && UnixModTime(c) == UnixModTime(k.local.extra))
    return WithoutBlock(c, kZip64Id);
  return CentralExtraFromLocal(k.local.extra);
}

// The mode must be a plain type and permission bits, nothing more: 0100644 passes for a file,
// while a link's 0120777 or a setuid 0104755 does not and is replaced by defaults unless the
// original header is known.
bool SaneAttributes(const CentralHeader& c, const std::string& name) {
  const uint32_t mode = c.externalAttributes >> 16;
  return (c.madeBy >> 8) == 3 && (mode & ~0777u) == (IsDirectory(name) ? kDirectory : kRegularFile);
}

// An entry whose local header, data and descriptor are whole; none when there is not.
std::optional<Kept> Whole(const Source& file, const CentralHeader& c, uint64_t shift) {
  Kept k;
  k.central = c;
  // The central zip64 field may be as much garbage as the rest of the extra field: it is
  // needed only for an offset past 4 GiB, and for the sizes of an entry whose local header
  // leaves them to a descriptor.
  if (c.offset == kWide32 || !ReadLocalHeader(file, c.offset + shift, k.local) ||
      !ExtraWellFormed(k.local.extra)) {
    return std::nullopt;
  }
  const bool descriptor = (k.local.flags & kFlagDescriptor) != 0;
  if (descriptor && !c.wideFieldsFound) return std::nullopt;
  k.crc = descriptor ? c.crc : k.local.crc;
  k.packed = descriptor ? c.packed : k.local.packed;
  k.size = descriptor ? c.size : k.local.size;
  k.dataEnd = EntryDataEnd(file, k.local, k.crc, k.packed, k.size);
  if (k.dataEnd == 0) return std::nullopt;
  return k;
}

void AppendCentral(std::string& out, const Kept& k, uint32_t umask) {
  // A value of exactly kWide32 goes to zip64 too, since in the 32-bit field it is the mark for
  // "look there". The format fixes the order size, packed size, offset, with just the values that
  // need it present.
  const bool wideSize = k.size >= kWide32, widePacked = k.packed >= kWide32;
  const bool wideOffset = k.local.at >= kWide32;
  Bytes zip64;
  if (wideSize || widePacked || wideOffset) {
    std::string z;
    if (wideSize) Append64(z, k.size);
    if (widePacked) Append64(z, k.packed);
    if (wideOffset) Append64(z, k.local.at);
    AppendBlock(zip64, kZip64Id, Bytes(z.begin(), z.end()));
  }
  Bytes extra = k.original ? WithoutBlock(k.central.extra, kZip64Id) : CentralExtra(k);
  // A kept field too full to take the zip64 one: the few blocks of the local header do.
  if (extra.size() + zip64.size() > 0xFFFF) extra = CentralExtraFromLocal(k.local.extra);
  extra.insert(extra.end(), zip64.begin(), zip64.end());
  uint16_t madeBy = k.central.madeBy;
  uint32_t attributes = k.central.externalAttributes;
  if (!k.original && !SaneAttributes(k.central, k.local.name)) {
    // With a umask of 077 a file gets mode 0100600 and a directory 0040700, held in the upper 16
    // bits; the directory also gets its DOS bit below them.
    madeBy = kMadeOnUnix;
    attributes = IsDirectory(k.local.name) ? (kDirectory | (0755 & ~umask)) << 16 | kDosDirectory
                                           : (kRegularFile | (0644 & ~umask)) << 16;
  }
  CentralHeader h = k.central;
  // Assigns just the base part that both header types share, so what is central only stays as
  // k.central has it. The assignments below must come after this one, or it could overwrite them.
  static_cast<EntryFields&>(h) = k.local;  // with the check sum and sizes the data has
  h.madeBy = madeBy;
  if (k.original) {
    h.versionNeeded = k.central.versionNeeded;
    h.flags = k.central.flags;
  }
  // Raised and not simply set, so an entry that already needs a later version keeps it.
  if (wideSize || widePacked || wideOffset)
    h.versionNeeded = std::max(h.versionNeeded, kZip64Version);
  h.crc = k.crc;
  h.packed = k.packed;
  h.size = k.size;
  // Without an original header just bit 0, the format's mark for text, is carried over.
  h.internalAttributes =
      k.original ? k.central.internalAttributes : k.central.internalAttributes & 1;
  h.externalAttributes = attributes;
  h.offset = k.local.at;
  h.name = k.local.name;
  h.extra = std::move(extra);
  AppendCentralHeader(out, h);
}

}  // namespace

bool MendCentralDirectory(const std::string& path, uint32_t umask, MendedDirectory& out,
                          const WholeHeaders* originals) {
  out = {};
  const ArchiveFile archive(path);
  const Source file = SourceOf(archive);
  EndRecord end;
  // A directory larger than the space before its end is refused here, as the unsigned subtraction
  // below would wrap.
  if (!archive.ok() || !FindEndRecords(file, end) || end.dirSize > end.dirEnd) return false;
  // With dirEnd 1100 and dirSize 100 the directory starts at 1000; a recorded offset of 900 then
  // means 100 bytes in front, added to each central offset. A recorded offset past the start gives
  // a shift of 0.
  const uint64_t dirStart = end.dirEnd - end.dirSize;
  const uint64_t shift = dirStart - std::min(dirStart, end.dirOffset);  // data in front
  Bytes dir(static_cast<size_t>(end.dirSize));
  if (!file.Read(dirStart, dir)) return false;

  std::vector<Kept> found;
  for (uint64_t read = 0, at = 0; read < end.count; ++read) {
    CentralHeader c;
    // The next header's place comes from this one's size, so the first that does not parse ends
    // the reading; the entries found before it still count.
    if (!ParseCentralHeader(dir, at, c)) break;
    at += c.recordSize;
    std::optional<Kept> k = Whole(file, c, shift);
    if (!k) continue;
    // The lookup goes by name, method, check sum and sizes and not by place, so an entry that lay
    // elsewhere in the damaged archive is still found.
    if (const CentralHeader* was =
            originals ? originals->Find(k->local, k->crc, k->packed, k->size) : nullptr) {
      k->central = *was;
      k->original = true;
    }
    found.push_back(std::move(*k));
  }
  const auto byPlace = [](const Kept& a, const Kept& b) { return a.local.at < b.local.at; };
  // The overlap test looks only at the next neighbour, which needs this order. Stable, so that of
  // several headers for one place the first in the directory survives.
  std::stable_sort(found.begin(), found.end(), byPlace);
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Kept& a, const Kept& b) { return a.local.at == b.local.at; }),
              found.end());
  // An entry whose data runs into the next one, or into the directory, was cut.
  std::vector<const Kept*> kept;
  // With entries at 0 (ending at 150) and 100 (ending at 200) and the directory at 200, the first
  // is dropped and the second kept. A dropped entry still limits the one before it. `kept` points
  // into `found`, which must not change from here on.
  for (size_t i = 0; i < found.size(); ++i) {
    const uint64_t limit = i + 1 < found.size() ? found[i + 1].local.at : dirStart;
    if (found[i].dataEnd <= limit) kept.push_back(&found[i]);
  }
  if (kept.empty()) return false;

  // The kept entries are in order and do not overlap, so the last one's end is the furthest. Gaps
  // and dropped entries before it stay in the file; the old directory does not.
  out.keep = kept.back()->dataEnd;
  for (const Kept* k : kept) AppendCentral(out.tail, *k, umask);
  // The size is read before the call appends to the tail, so it is that of the directory alone,
  // which will start at out.keep.
  AppendEndRecords(out.tail, kept.size(), out.keep, out.tail.size(), kMadeOnUnix, end.comment);
  out.entries = kept.size();
  return true;
}

pc::DosError WriteMended(pc::HostFiles& files, const std::string& from,
                         const MendedDirectory& mended, const std::string& to) {
  int in = -1, outFd = -1;
  pc::DosError e = files.Open(from, pc::HostOpenMode::Read, in);
  if (e != pc::DosError::None) return e;
  e = files.Open(to, pc::HostOpenMode::CreateOrTruncate, outFd);
  std::vector<char> buf(1 << 16);
  for (uint64_t left = mended.keep; e == pc::DosError::None && left > 0;) {
    size_t got = 0, written = 0;
    e = files.Read(in, buf.data(), static_cast<size_t>(std::min<uint64_t>(left, buf.size())), got);
    // The source ended before `keep` bytes were copied; without this error the loop would never
    // finish.
    if (e == pc::DosError::None && got == 0) e = pc::DosError::ReadFault;
    if (e == pc::DosError::None) e = files.Write(outFd, buf.data(), got, written);
    if (e == pc::DosError::None && written != got) e = pc::DosError::WriteFault;
    left -= got;
  }
  if (e == pc::DosError::None) {
    size_t written = 0;
    e = files.Write(outFd, mended.tail.data(), mended.tail.size(), written);
    if (e == pc::DosError::None && written != mended.tail.size()) e = pc::DosError::WriteFault;
  }
  files.Close(in);
  if (outFd >= 0) {
    // Closing may be the first call to report a failed write, so its error counts unless an
    // earlier one is already held.
    const pc::DosError closed = files.Close(outFd);
    if (e == pc::DosError::None) e = closed;
  }
  return e;
}

}  // namespace archivers
