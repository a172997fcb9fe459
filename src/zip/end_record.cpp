/*
 * Locates an archive's end record by matching its signature backwards from the end of the file,
 * parses it with its zip64 companions, and writes such records for a new directory. FindEndRecords
 * loads the tail, FindEndRecord settles on one candidate in it, and ReadEndRecords turns that
 * place into an EndRecord, where zip64 values replace the narrow ones. AppendEndRecords stands
 * apart from the search and assumes that its output directly follows the directory.
 */
#include "zip/end_record.h"

#include <algorithm>
#include <array>

#include "zip/little_endian.h"

namespace zip {
namespace {

// The signature as the backward search meets it.
constexpr std::array<unsigned char, 4> kEndSigReversed = {0x06, 0x05, 0x4B, 0x50};

// The directory of that size and offset ends at `end` and begins with a central header.
bool DirectoryEndsAt(uint64_t end, uint64_t dirSize, uint64_t dirOffset, const ReadAt& readAt) {
  // `dirSize <= end` is tested first so that the subtraction cannot wrap. The real start may lie
  // after `dirOffset` but not before it: with end 1000, size 200 and offset 700, the start is 800,
  // a prefix of 100 bytes; an offset of 900 is refused.
  std::array<unsigned char, 4> sig{};
  return dirSize <= end && end - dirSize >= dirOffset && readAt(end - dirSize, sig) &&
         Get32(sig.data()) == kCentralSig;
}

// The directory a record's size and offset give ends where the record starts (`end`) and
// begins with a central header; bytes in front of the archive move it by as many. The
// zip64 record a locator just before `end` leads to is taken where the end record's own
// fields say the real values are there.
bool PointsAtDirectory(uint64_t end, uint64_t dirSize, uint64_t dirOffset, const ReadAt& readAt) {
  if (dirSize == kWide32 || dirOffset == kWide32) {
    std::array<unsigned char, kZip64LocatorSize> loc{};
    if (end < kZip64LocatorSize || !readAt(end - kZip64LocatorSize, loc) ||
        Get32(loc.data()) != kZip64LocatorSig) {
      return false;
    }
    const uint64_t before = end - kZip64LocatorSize;
    const uint64_t named = Get64(loc.data() + 8);
    // Where the locator says, then right before it: a prefix moves the record there.
    for (const uint64_t recAt : {named, before >= kZip64EndSize ? before - kZip64EndSize : named}) {
      std::array<unsigned char, kZip64EndSize> rec{};
      // The order matters: `recAt > before` rules out a wrap in the next subtraction, which then
      // demands room for the whole record in front of the locator.
      if (recAt > before || before - recAt < kZip64EndSize || !readAt(recAt, rec) ||
          Get32(rec.data()) != kZip64EndSig) {
        continue;
      }
      const uint64_t size = dirSize == kWide32 ? Get64(rec.data() + 40) : dirSize;
      const uint64_t offset = dirOffset == kWide32 ? Get64(rec.data() + 48) : dirOffset;
      // With zip64 the directory stops at the zip64 record, so `recAt` takes the place of `end`. A
      // failure here still leaves the second place to try.
      if (DirectoryEndsAt(recAt, size, offset, readAt)) return true;
    }
    return false;
  }
  return DirectoryEndsAt(end, dirSize, dirOffset, readAt);
}

}  // namespace

std::optional<size_t> FindSignatureBefore(std::span<const unsigned char> window, size_t before) {
  // The signature's last byte may lie at most at before + 2.
  size_t p = std::min(window.size(), before + 3);
  // `p` is one past the first byte examined: with `before` 10 the scan begins at index 12, where a
  // match would start at 9. Passing a result back as `before` thus gives a strictly earlier one.
  size_t m = 0;
  while (p-- > 0) {
    // Falling back to 0 is enough because the four bytes all differ, so no part of a broken match
    // can begin another. Read backwards, 06 06 05 4B 50 breaks at the second 06, which then counts
    // as a new first byte.
    if (window[p] != kEndSigReversed[m] && m > 0) m = 0;  // the breaking byte is tried again
    if (window[p] == kEndSigReversed[m] && ++m == kEndSigReversed.size()) return p;
  }
  return std::nullopt;
}

std::optional<uint64_t> FindEndRecord(std::span<const unsigned char> window, uint64_t windowStart,
                                      uint64_t fileSize, RealRecord choice, const ReadAt& readAt) {
  std::optional<uint64_t> pointing, cut;
  for (auto p = FindSignatureBefore(window, window.size()); p;
       p = FindSignatureBefore(window, *p)) {
    const uint64_t e = windowStart + *p;
    // The size test keeps the subtraction from wrapping. A candidate with 20 or 21 bytes left
    // passes: its directory size and offset can be read, but not its comment length, hence `whole`
    // below.
    if (fileSize < kEndKeptSize || e > fileSize - kEndKeptSize) continue;
    const bool whole = e + kEndSize <= fileSize;
    const uint64_t commentEnd = whole ? e + kEndSize + Get16(&window[*p + 20]) : 0;
    if (choice != RealRecord::kCommentEndsFileElseDirectoryFound) {
      if (whole && commentEnd <= fileSize) return e;
      // The first cut candidate is the nearest to the end, so it is kept, but the search goes on:
      // an earlier record whose comment fits is preferred.
      if (whole && !cut && choice == RealRecord::kCommentFitsElseCut) cut = e;
      continue;
    }
    if (whole && commentEnd == fileSize) return e;
    // A pointing candidate does not end the search, since an earlier one whose comment ends
    // exactly at the end of the file still wins. Later candidates only skip the directory test and
    // its reads.
    if (pointing) continue;
    if (PointsAtDirectory(e, Get32(&window[*p + 12]), Get32(&window[*p + 16]), readAt))
      pointing = e;
  }
  return choice == RealRecord::kCommentEndsFileElseDirectoryFound ? pointing : cut;
}

bool ReadEndRecords(const Source& file, uint64_t at, EndRecord& out) {
  unsigned char e[kEndSize];
  if (!file.Read(at, e, sizeof e) || Get32(e) != kEndSig) return false;
  Cursor c(e, 4);
  const uint16_t disk = c.U16(), dirDisk = c.U16(), onDisk = c.U16();
  out.at = at;
  out.dirEnd = at;
  out.count = c.U16();
  out.dirSize = c.U32();
  out.dirOffset = c.U32();
  const uint64_t commentSize = c.U16();
  // For a record at 1000 in a file of 1030 bytes, a comment length of 20 would reach 1042, so the
  // comment is cut and 8 bytes of it are kept.
  out.commentCut = at + kEndSize + commentSize > file.size;
  out.comment.assign(out.commentCut ? file.size - at - kEndSize : commentSize, '\0');
  if (!file.Read(at + kEndSize, out.comment.data(), out.comment.size())) return false;
  out.zip64 = false;
  out.singleDisk = disk == 0 && dirDisk == 0 && onDisk == out.count;
  // Saved now because a zip64 record found below overwrites `singleDisk` with its own verdict.
  out.endSingleDisk = out.singleDisk;

  unsigned char loc[kZip64LocatorSize];
  out.locatorFound = out.at >= kZip64LocatorSize &&
                     file.Read(out.at - kZip64LocatorSize, loc, sizeof loc) &&
                     Get32(loc) == kZip64LocatorSig;
  if (!out.locatorFound) return true;
  const uint64_t before = out.at - kZip64LocatorSize;
  const uint64_t guess = before >= kZip64EndSize ? before - kZip64EndSize : 0;
  // Unlike PointsAtDirectory, this takes the zip64 values whether or not the narrow fields hold
  // their marks. If neither place has the record, the narrow values stand and the result is still
  // true, with `locatorFound` set and `zip64` not.
  for (const uint64_t recAt : {Get64(loc + 8), guess}) {
    unsigned char rec[kZip64EndSize];
    if (file.Read(recAt, rec, sizeof rec) && Get32(rec) == kZip64EndSig) {
      out.count = Get64(rec + 32);
      out.dirSize = Get64(rec + 40);
      out.dirOffset = Get64(rec + 48);
      out.dirEnd = recAt;
      out.zip64 = true;
      out.locatorOffset = Get64(loc + 8);
      out.singleDisk = Get32(loc + 4) == 0 && Get32(loc + 16) == 1 && Get32(rec + 16) == 0 &&
                       Get32(rec + 20) == 0 && Get64(rec + 24) == out.count;
      break;
    }
  }
  return true;
}

bool FindEndRecords(const Source& file, EndRecord& out) {
  if (file.size < kEndSize) return false;
  // At most 22 + 65,535 = 65,557 bytes, the farthest from the end that a record with a fitting
  // comment can start. A smaller file is read whole.
  const uint64_t tailSize = std::min<uint64_t>(file.size, kEndSize + 0xFFFF);
  Bytes tail(static_cast<size_t>(tailSize));
  if (!file.Read(file.size - tailSize, tail)) return false;
  const std::optional<uint64_t> at =
      FindEndRecord(tail, file.size - tailSize, file.size, RealRecord::kCommentFitsElseCut,
                    file.readAt);
  return at && ReadEndRecords(file, *at, out);
}

void AppendEndRecords(std::string& out, uint64_t count, uint64_t dirOffset, uint64_t dirSize,
                      uint16_t madeBy, const std::string& comment) {
  // A count of exactly 65,535 is still written plainly, while a size or offset equal to kWide32
  // would read back as the mark and so must go wide.
  const bool wideCount = count > kWide16;
  const bool wideSize = dirSize >= kWide32;
  const bool wideOffset = dirOffset >= kWide32;
  if (wideCount || wideSize || wideOffset) {
    Append32(out, kZip64EndSig);
    // The record's own size leaves out the signature and this field: 56 - 12 = 44.
    Append64(out, kZip64EndSize - 12);
    Append16(out, madeBy);
    Append16(out, kZip64Version);
    Append32(out, 0);
    Append32(out, 0);
    // One overflowing value is enough to write the record, but it carries all of them, the count
    // twice: for this disk and in total.
    Append64(out, count);
    Append64(out, count);
    Append64(out, dirSize);
    Append64(out, dirOffset);
    Append32(out, kZip64LocatorSig);
    Append32(out, 0);
    // The zip64 record's offset, right only if it directly follows the directory.
    Append64(out, dirOffset + dirSize);
    Append32(out, 1);
  }
  const uint16_t count16 = wideCount ? kWide16 : static_cast<uint16_t>(count);
  Append32(out, kEndSig);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, count16);
  Append16(out, count16);
  Append32(out, wideSize ? kWide32 : static_cast<uint32_t>(dirSize));
  Append32(out, wideOffset ? kWide32 : static_cast<uint32_t>(dirOffset));
  Append16(out, static_cast<uint16_t>(comment.size()));
  out += comment;
}

}  // namespace zip
