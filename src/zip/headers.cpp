/*
 * Converts local and central headers between file bytes and structs, and finds where an entry's
 * data ends. Both readers first take the 32-bit sizes as they stand, then let TakeWide replace the
 * marked ones; the writers put the marks back and copy `extra` unchanged. ReadCentralHeader loads
 * one record and hands it to ParseCentralHeader, which also works on a directory in memory.
 * EntryDataEnd relies on a LocalHeader that ReadLocalHeader has filled.
 */
#include "zip/headers.h"

#include "zip/extra_fields.h"
#include "zip/little_endian.h"

namespace zip {
namespace {

void ReadEntryFields(Cursor& c, EntryFields& out) {
  out.versionNeeded = c.U16();
  out.flags = c.U16();
  out.method = c.U16();
  out.time = c.U16();
  out.date = c.U16();
  out.crc = c.U32();
  out.packed = c.U32();
  out.size = c.U32();
}

// The sizes are passed separately because the struct holds 64-bit values, and each kind of header
// has its own rule for when to write the mark.
void AppendEntryFields(std::string& out, const EntryFields& f, uint32_t packed, uint32_t size) {
  Append16(out, f.versionNeeded);
  Append16(out, f.flags);
  Append16(out, f.method);
  Append16(out, f.time);
  Append16(out, f.date);
  Append32(out, f.crc);
  Append32(out, packed);
  Append32(out, size);
}

}  // namespace

bool ReadLocalHeader(const Source& file, uint64_t at, LocalHeader& out) {
  unsigned char h[kLocalSize];
  if (!file.Read(at, h, sizeof h) || Get32(h) != kLocalSig) return false;
  Cursor c(h, 4);
  out.at = at;
  ReadEntryFields(c, out);
  const size_t nameLen = c.U16();
  Bytes name(nameLen);
  out.extra.assign(c.U16(), 0);
  if (!file.Read(at + kLocalSize, name) || !file.Read(at + kLocalSize + nameLen, out.extra))
    return false;
  out.name.assign(name.begin(), name.end());
  out.dataStart = at + kLocalSize + nameLen + out.extra.size();
  // Must come before TakeWide, which overwrites the marks. EntryDataEnd uses it to choose the
  // descriptor's width.
  out.wideSizes = out.packed == kWide32 || out.size == kWide32;
  // The zip64 block keeps size before packed, the reverse of the header's own order.
  return TakeWide(out.extra, {&out.size, &out.packed});
}

uint64_t EntryDataEnd(const Source& file, const LocalHeader& local, uint32_t crc, uint64_t packed,
                      uint64_t size) {
  const uint64_t end = local.dataStart + packed;
  // A sum that wraps comes out below `dataStart`. Zero is free to mean failure, as data after a
  // local header starts at 30 or later.
  if (end < local.dataStart || end > file.size) return 0;
  if ((local.flags & kFlagDescriptor) == 0) return end;
  // A zip64 block makes the descriptor's sizes eight bytes each even when the header's sizes are
  // not marked: 4 + 8 + 8 = 20 bytes against 4 + 4 + 4 = 12.
  const bool wide = local.wideSizes || FindBlock(local.extra, kZip64Id).has_value();
  const size_t fields = wide ? 20 : 12;
  unsigned char d[20];
  if (!file.Read(end, d, 4)) return 0;
  // The descriptor's signature is optional. With data ending at 500, a narrow descriptor that has
  // one ends at 516, and one without at 512.
  const size_t skip = Get32(d) == kDescriptorSig ? 4 : 0;
  if (!file.Read(end + skip, d, fields)) return 0;
  const uint64_t givenPacked = wide ? Get64(d + 4) : Get32(d + 4);
  const uint64_t givenSize = wide ? Get64(d + 12) : Get32(d + 8);
  if (Get32(d) != crc || givenPacked != packed || givenSize != size) return 0;
  return end + skip + fields;
}

bool ParseCentralHeader(std::span<const unsigned char> dir, size_t at, CentralHeader& out) {
  if (at + kCentralSize > dir.size() || Get32(&dir[at]) != kCentralSig) return false;
  const unsigned char* h = &dir[at];
  const size_t nameLen = Get16(h + 28), extraLen = Get16(h + 30), commentLen = Get16(h + 32);
  // The fixed part had to be whole before the lengths could be read; now the full record must fit
  // as well. A caller adds `recordSize` to `at` to reach the next header.
  out.recordSize = kCentralSize + nameLen + extraLen + commentLen;
  if (at + out.recordSize > dir.size()) return false;
  Cursor c(dir, at + 4);
  out.madeBy = c.U16();
  ReadEntryFields(c, out);
  c.Skip(6);  // the three lengths, read above
  out.disk = c.U16();
  out.internalAttributes = c.U16();
  out.externalAttributes = c.U32();
  out.offset = c.U32();
  const unsigned char* p = h + kCentralSize;
  out.name.assign(p, p + nameLen);
  out.extra.assign(p + nameLen, p + nameLen + extraLen);
  out.comment.assign(p + nameLen + extraLen, p + nameLen + extraLen + commentLen);
  // A disk number of 0xFFFF stays as it is: one disk is all the repair deals with.
  out.wideFieldsFound = TakeWide(out.extra, {&out.size, &out.packed, &out.offset});
  // A missing zip64 value does not fail the parse, since the record's extent is known all the
  // same; `wideFieldsFound` tells the caller.
  return true;
}

bool ReadCentralHeader(const Source& file, uint64_t at, CentralHeader& out) {
  Bytes head(kCentralSize);
  if (!file.Read(at, head)) return false;
  // The first read only serves to learn the three lengths, and the second takes the record from
  // its start again. The signature is checked after that, in ParseCentralHeader; until then the
  // lengths can ask for at most 46 + 3 * 65,535 bytes.
  head.resize(kCentralSize + Get16(&head[28]) + Get16(&head[30]) + Get16(&head[32]));
  return file.Read(at, head) && ParseCentralHeader(head, 0, out);
}

void AppendLocalHeader(std::string& out, const LocalHeader& h) {
  Append32(out, kLocalSig);
  // The flag decides, not the values: without it both sizes must be below kWide32, or the casts
  // would drop their high bits.
  if (h.wideSizes) {
    AppendEntryFields(out, h, kWide32, kWide32);
  } else {
    AppendEntryFields(out, h, static_cast<uint32_t>(h.packed), static_cast<uint32_t>(h.size));
  }
  Append16(out, static_cast<uint16_t>(h.name.size()));
  Append16(out, static_cast<uint16_t>(h.extra.size()));
  out += h.name;
  out.append(h.extra.begin(), h.extra.end());
}

void AppendCentralHeader(std::string& out, const CentralHeader& h) {
  // Each field is marked on its own, unlike the local header's pair. With a size of 5 GiB and an
  // offset of 100 only the size is marked, so the zip64 block in `extra` must hold just that value
  // for TakeWide to read it back correctly.
  const auto narrow = [](uint64_t v) { return v >= kWide32 ? kWide32 : static_cast<uint32_t>(v); };
  Append32(out, kCentralSig);
  Append16(out, h.madeBy);
  AppendEntryFields(out, h, narrow(h.packed), narrow(h.size));
  Append16(out, static_cast<uint16_t>(h.name.size()));
  Append16(out, static_cast<uint16_t>(h.extra.size()));
  Append16(out, static_cast<uint16_t>(h.comment.size()));
  Append16(out, 0);  // disk
  Append16(out, h.internalAttributes);
  Append32(out, h.externalAttributes);
  Append32(out, narrow(h.offset));
  out += h.name;
  out.append(h.extra.begin(), h.extra.end());
  out += h.comment;
}

}  // namespace zip
