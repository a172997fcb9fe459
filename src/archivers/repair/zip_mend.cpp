#include "archivers/repair/zip_mend.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "archivers/le_bytes.h"
#include "archivers/zip_records.h"

namespace archivers {
namespace {

constexpr uint16_t kOwnerIdsId = 0x7875;  // "ux": owner and group ids, alike in both headers
constexpr uint16_t kMadeOnUnix = 3 << 8 | 30;
constexpr uint16_t kZip64Version = 45;
constexpr uint32_t kRegularFile = 0100000;  // the Unix mode bits, as zip keeps them
constexpr uint32_t kDirectory = 0040000;
constexpr uint32_t kDosDirectory = 0x10;

struct Kept {
  LocalHeader local;
  CentralHeader central;
  uint32_t crc = 0;
  uint64_t packed = 0;
  uint64_t size = 0;
  uint64_t dataEnd = 0;
};

bool IsDirectory(const std::string& name) { return !name.empty() && name.back() == '/'; }

// The modification time of a "UT" block, as both headers carry it first.
std::optional<uint32_t> UnixModTime(const Bytes& extra) {
  const std::optional<Bytes> ut = ExtraBlock(extra, kUnixTimeId);
  if (!ut || ut->size() < 5 || ((*ut)[0] & 1) == 0) return std::nullopt;
  return Get32(ut->data() + 1);
}

void AppendBlock(Bytes& extra, uint16_t id, const Bytes& data) {
  std::string head;
  Append16(head, id);
  Append16(head, static_cast<uint16_t>(data.size()));
  extra.insert(extra.end(), head.begin(), head.end());
  extra.insert(extra.end(), data.begin(), data.end());
}

// The central form of the local blocks that have one: "UT" keeps its flags and only the
// modification time; "ux" is the same in both.
Bytes CentralExtraFromLocal(const Bytes& local) {
  Bytes extra;
  if (const std::optional<Bytes> ut = ExtraBlock(local, kUnixTimeId); ut && !ut->empty()) {
    Bytes central{(*ut)[0]};
    if (const std::optional<uint32_t> mtime = UnixModTime(local)) {
      std::string t;
      Append32(t, *mtime);
      central.insert(central.end(), t.begin(), t.end());
    }
    AppendBlock(extra, kUnixTimeId, central);
  }
  if (const std::optional<Bytes> ids = ExtraBlock(local, kOwnerIdsId)) {
    AppendBlock(extra, kOwnerIdsId, *ids);
  }
  return extra;
}

Bytes CentralExtra(const Kept& k) {
  const Bytes& c = k.central.extra;
  if (ExtraWellFormed(c) && UnixModTime(c) == UnixModTime(k.local.extra))
    return WithoutBlock(c, kZip64Id);
  return CentralExtraFromLocal(k.local.extra);
}

bool SaneAttributes(const CentralHeader& c, const std::string& name) {
  const uint32_t mode = c.externalAttributes >> 16;
  return (c.madeBy >> 8) == 3 && (mode & ~0777u) == (IsDirectory(name) ? kDirectory : kRegularFile);
}

// An entry whose local header, data and descriptor are whole; none when there is not.
std::optional<Kept> Whole(const ArchiveFile& file, const CentralHeader& c, uint64_t shift) {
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
  Bytes extra = CentralExtra(k);
  // A kept field too full to take the zip64 one: the few blocks of the local header do.
  if (extra.size() + zip64.size() > 0xFFFF) extra = CentralExtraFromLocal(k.local.extra);
  extra.insert(extra.end(), zip64.begin(), zip64.end());
  uint16_t madeBy = k.central.madeBy;
  uint32_t attributes = k.central.externalAttributes;
  if (!SaneAttributes(k.central, k.local.name)) {
    madeBy = kMadeOnUnix;
    attributes = IsDirectory(k.local.name) ? (kDirectory | (0755 & ~umask)) << 16 | kDosDirectory
                                           : (kRegularFile | (0644 & ~umask)) << 16;
  }
  const bool wide = wideSize || widePacked || wideOffset;
  Append32(out, kCentralSig);
  Append16(out, madeBy);
  Append16(out, wide ? std::max(k.local.versionNeeded, kZip64Version) : k.local.versionNeeded);
  Append16(out, k.local.flags);
  Append16(out, k.local.method);
  Append16(out, k.local.time);
  Append16(out, k.local.date);
  Append32(out, k.crc);
  Append32(out, widePacked ? kWide32 : static_cast<uint32_t>(k.packed));
  Append32(out, wideSize ? kWide32 : static_cast<uint32_t>(k.size));
  Append16(out, static_cast<uint16_t>(k.local.name.size()));
  Append16(out, static_cast<uint16_t>(extra.size()));
  Append16(out, static_cast<uint16_t>(k.central.comment.size()));
  Append16(out, 0);  // disk
  Append16(out, k.central.internalAttributes & 1);
  Append32(out, attributes);
  Append32(out, wideOffset ? kWide32 : static_cast<uint32_t>(k.local.at));
  out += k.local.name;
  out.append(extra.begin(), extra.end());
  out += k.central.comment;
}

void AppendEnd(std::string& out, uint64_t count, uint64_t dirOffset, uint64_t dirSize,
               const std::string& comment) {
  const bool wide = count >= 0xFFFF || dirOffset >= kWide32 || dirSize >= kWide32;
  if (wide) {
    const uint64_t at = dirOffset + dirSize;
    Append32(out, kZip64EndSig);
    Append64(out, kZip64EndSize - 12);
    Append16(out, kMadeOnUnix);
    Append16(out, kZip64Version);
    Append32(out, 0);
    Append32(out, 0);
    Append64(out, count);
    Append64(out, count);
    Append64(out, dirSize);
    Append64(out, dirOffset);
    Append32(out, kZip64LocatorSig);
    Append32(out, 0);
    Append64(out, at);
    Append32(out, 1);
  }
  const uint16_t count16 = wide ? 0xFFFF : static_cast<uint16_t>(count);
  Append32(out, kEndSig);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, count16);
  Append16(out, count16);
  Append32(out, wide ? kWide32 : static_cast<uint32_t>(dirSize));
  Append32(out, wide ? kWide32 : static_cast<uint32_t>(dirOffset));
  Append16(out, static_cast<uint16_t>(comment.size()));
  out += comment;
}

}  // namespace

bool MendCentralDirectory(const std::string& path, uint32_t umask, MendedDirectory& out) {
  out = {};
  const ArchiveFile file(path);
  EndRecord end;
  if (!file.ok() || !FindEndRecord(file, end) || end.dirSize > end.dirEnd) return false;
  const uint64_t dirStart = end.dirEnd - end.dirSize;
  const uint64_t shift = dirStart - std::min(dirStart, end.dirOffset);  // data in front
  Bytes dir(static_cast<size_t>(end.dirSize));
  if (!file.Read(dirStart, dir)) return false;

  std::vector<Kept> found;
  for (uint64_t read = 0, at = 0; read < end.count; ++read) {
    CentralHeader c;
    if (!ParseCentralHeader(dir, at, c)) break;
    at += c.recordSize;
    if (std::optional<Kept> k = Whole(file, c, shift)) found.push_back(std::move(*k));
  }
  const auto byPlace = [](const Kept& a, const Kept& b) { return a.local.at < b.local.at; };
  std::stable_sort(found.begin(), found.end(), byPlace);
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Kept& a, const Kept& b) { return a.local.at == b.local.at; }),
              found.end());
  // An entry whose data runs into the next one, or into the directory, was cut.
  std::vector<const Kept*> kept;
  for (size_t i = 0; i < found.size(); ++i) {
    const uint64_t limit = i + 1 < found.size() ? found[i + 1].local.at : dirStart;
    if (found[i].dataEnd <= limit) kept.push_back(&found[i]);
  }
  if (kept.empty()) return false;

  out.keep = kept.back()->dataEnd;
  for (const Kept* k : kept) AppendCentral(out.tail, *k, umask);
  AppendEnd(out.tail, kept.size(), out.keep, out.tail.size(), end.comment);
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
    const pc::DosError closed = files.Close(outFd);
    if (e == pc::DosError::None) e = closed;
  }
  return e;
}

}  // namespace archivers
