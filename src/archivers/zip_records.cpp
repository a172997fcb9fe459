/*
 * Picks zip records out of raw bytes at fixed offsets, checks their lengths against the bytes at
 * hand, and replaces sizes or offsets holding kWide32 from the zip64 extra block. FindEndRecord
 * tells where the directory lies, ParseCentralHeader takes one record at a time from the loaded
 * directory, and ReadLocalHeader followed by EntryDataEnd traces an entry through the file. A
 * reader that returns false may have filled part of its output, so the output counts only after
 * true.
 */
#include "archivers/zip_records.h"

#include <algorithm>

#include "archivers/le_bytes.h"

namespace archivers {

bool ExtraWellFormed(const Bytes& extra) {
  // A length that overruns the field carries `at` past the end, and one to three stray bytes leave
  // it short; both fail the final comparison. In 9 bytes, a block of length 5 ends at 9 and
  // passes, while length 4 stops at 8 and fails. An empty field passes.
  size_t at = 0;
  while (at + 4 <= extra.size()) at += 4 + Get16(&extra[at + 2]);
  return at == extra.size();
}

std::optional<Bytes> ExtraBlock(const Bytes& extra, uint16_t id) {
  for (size_t at = 0; at + 4 <= extra.size();) {
    const size_t len = Get16(&extra[at + 2]);
    if (at + 4 + len > extra.size()) break;
    if (Get16(&extra[at]) == id) {
      return Bytes(extra.begin() + static_cast<ptrdiff_t>(at + 4),
                   extra.begin() + static_cast<ptrdiff_t>(at + 4 + len));
    }
    at += 4 + len;
  }
  return std::nullopt;
}

// Bytes after the last whole block are dropped too, so a field that fails ExtraWellFormed loses
// its tail here.
Bytes WithoutBlock(const Bytes& extra, uint16_t id) {
  Bytes out;
  for (size_t at = 0; at + 4 <= extra.size();) {
    const size_t len = Get16(&extra[at + 2]);
    if (at + 4 + len > extra.size()) break;
    if (Get16(&extra[at]) != id) {
      out.insert(out.end(), extra.begin() + static_cast<ptrdiff_t>(at),
                 extra.begin() + static_cast<ptrdiff_t>(at + 4 + len));
    }
    at += 4 + len;
  }
  return out;
}

namespace {

// Takes the zip64 values of the fields that hold kWide32, in the order the format keeps
// them; false when the zip64 field is missing or too short for them.
bool TakeWide(const Bytes& extra, std::initializer_list<uint64_t*> fields) {
  const bool anyWide =
      std::any_of(fields.begin(), fields.end(), [](const uint64_t* f) { return *f == kWide32; });
  if (!anyWide) return true;
  const std::optional<Bytes> block = ExtraBlock(extra, kZip64Id);
  if (!block) return false;
  size_t at = 0;
  // Only fields marked wide use up bytes. With size and offset wide but packed not, size comes
  // from byte 0 of the block and offset from byte 8. Fields filled before the block runs short
  // keep their new values.
  for (uint64_t* f : fields) {
    if (*f != kWide32) continue;
    if (at + 8 > block->size()) return false;
    *f = Get64(block->data() + at);
    at += 8;
  }
  return true;
}

}  // namespace

bool ReadLocalHeader(const ArchiveFile& file, uint64_t at, LocalHeader& out) {
  unsigned char h[kLocalSize];
  if (!file.Read(at, h, sizeof h) || Get32(h) != kLocalSig) return false;
  out.at = at;
  out.versionNeeded = Get16(h + 4);
  out.flags = Get16(h + 6);
  out.method = Get16(h + 8);
  out.time = Get16(h + 10);
  out.date = Get16(h + 12);
  out.crc = Get32(h + 14);
  out.packed = Get32(h + 18);
  out.size = Get32(h + 22);
  const size_t nameLen = Get16(h + 26);
  Bytes name(nameLen);
  out.extra.assign(Get16(h + 28), 0);
  if (!file.Read(at + kLocalSize, name) || !file.Read(at + kLocalSize + nameLen, out.extra))
    return false;
  out.name.assign(name.begin(), name.end());
  out.dataStart = at + kLocalSize + nameLen + out.extra.size();
  // Noted before TakeWide overwrites the markers; EntryDataEnd needs it to choose the descriptor's
  // width.
  out.wideSizes = out.packed == kWide32 || out.size == kWide32;
  // Size goes before packed, the reverse of their order in the header, because the zip64 block
  // stores them that way.
  return TakeWide(out.extra, {&out.size, &out.packed});
}

uint64_t EntryDataEnd(const ArchiveFile& file, const LocalHeader& local, uint32_t crc,
                      uint64_t packed, uint64_t size) {
  const uint64_t end = local.dataStart + packed;
  // The first test catches a sum that wrapped past 64 bits, the second data that runs beyond the
  // file.
  if (end < local.dataStart || end > file.size()) return 0;
  if ((local.flags & kFlagDescriptor) == 0) return end;
  const bool wide = local.wideSizes || ExtraBlock(local.extra, kZip64Id).has_value();
  const size_t fields = wide ? 20 : 12;
  unsigned char d[20];
  if (!file.Read(end, d, 4)) return 0;
  // The descriptor's signature is optional and skipped only when present. Data ending at 1158 with
  // a signed narrow descriptor gives 1158 + 4 + 12 = 1174.
  const size_t skip = Get32(d) == kDescriptorSig ? 4 : 0;
  if (!file.Read(end + skip, d, fields)) return 0;
  const uint64_t givenPacked = wide ? Get64(d + 4) : Get32(d + 4);
  const uint64_t givenSize = wide ? Get64(d + 12) : Get32(d + 8);
  if (Get32(d) != crc || givenPacked != packed || givenSize != size) return 0;
  return end + skip + fields;
}

bool ParseCentralHeader(const Bytes& dir, size_t at, CentralHeader& out) {
  if (at + kCentralSize > dir.size() || Get32(&dir[at]) != kCentralSig) return false;
  const unsigned char* h = &dir[at];
  const size_t nameLen = Get16(h + 28), extraLen = Get16(h + 30), commentLen = Get16(h + 32);
  out.recordSize = kCentralSize + nameLen + extraLen + commentLen;
  if (at + out.recordSize > dir.size()) return false;
  out.madeBy = Get16(h + 4);
  out.versionNeeded = Get16(h + 6);
  out.flags = Get16(h + 8);
  out.method = Get16(h + 10);
  out.time = Get16(h + 12);
  out.date = Get16(h + 14);
  out.crc = Get32(h + 16);
  out.packed = Get32(h + 20);
  out.size = Get32(h + 24);
  out.disk = Get16(h + 34);
  out.internalAttributes = Get16(h + 36);
  out.externalAttributes = Get32(h + 38);
  out.offset = Get32(h + 42);
  const unsigned char* p = h + kCentralSize;
  out.name.assign(p, p + nameLen);
  out.extra.assign(p + nameLen, p + nameLen + extraLen);
  out.comment.assign(p + nameLen + extraLen, p + nameLen + extraLen + commentLen);
  // A disk number of 0xFFFF stays as it is: one disk is all the repair deals with.
  out.wideFieldsFound = TakeWide(out.extra, {&out.size, &out.packed, &out.offset});
  // A missing zip64 value is no failure here: recordSize still lets the caller step to the next
  // record, and wideFieldsFound says whether the sizes and offset were resolved.
  return true;
}

bool FindEndRecord(const ArchiveFile& file, EndRecord& out) {
  if (file.size() < kEndSize) return false;
  const uint64_t tailSize = std::min<uint64_t>(file.size(), kEndSize + 0xFFFF);
  Bytes tail(static_cast<size_t>(tailSize));
  if (!file.Read(file.size() - tailSize, tail)) return false;
  size_t end = tail.size();
  // Searching backwards makes the record nearest the end win. Its comment has to fit in the bytes
  // left, which passes over a chance signature followed by too long a length.
  for (size_t i = tail.size() - kEndSize + 1; i-- > 0;) {
    if (Get32(&tail[i]) == kEndSig && i + kEndSize + Get16(&tail[i + 20]) <= tail.size()) {
      end = i;
      break;
    }
  }
  if (end == tail.size()) return false;
  const unsigned char* e = &tail[end];
  out.at = file.size() - tailSize + end;
  out.dirEnd = out.at;
  out.count = Get16(e + 10);
  out.dirSize = Get32(e + 12);
  out.dirOffset = Get32(e + 16);
  out.comment.assign(e + kEndSize, e + kEndSize + Get16(e + 20));
  out.zip64 = false;
  out.singleDisk = Get16(e + 4) == 0 && Get16(e + 6) == 0 && Get16(e + 8) == Get16(e + 10);

  unsigned char loc[kZip64LocatorSize];
  if (out.at < kZip64LocatorSize || !file.Read(out.at - kZip64LocatorSize, loc, sizeof loc) ||
      Get32(loc) != kZip64LocatorSig) {
    return true;
  }
  // The recorded offset counts from the archive's start; data in front moves the record,
  // which then sits right before the locator.
  const uint64_t before = out.at - kZip64LocatorSize;
  const uint64_t guess = before >= kZip64EndSize ? before - kZip64EndSize : 0;
  for (const uint64_t at : {Get64(loc + 8), guess}) {
    unsigned char rec[kZip64EndSize];
    if (file.Read(at, rec, sizeof rec) && Get32(rec) == kZip64EndSig) {
      out.count = Get64(rec + 32);
      out.dirSize = Get64(rec + 40);
      out.dirOffset = Get64(rec + 48);
      out.dirEnd = at;
      out.zip64 = true;
      // Kept as recorded, for comparison with dirEnd: with 4096 bytes in front of the archive, a
      // recorded 10000 goes with a record found at 14096.
      out.locatorOffset = Get64(loc + 8);
      out.singleDisk = Get32(loc + 4) == 0 && Get32(loc + 16) == 1 && Get32(rec + 16) == 0 &&
                       Get32(rec + 20) == 0 && Get64(rec + 24) == out.count;
      break;
    }
  }
  return true;
}

}  // namespace archivers
