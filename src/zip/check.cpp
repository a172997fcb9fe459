/*
 * Checks the structure of an archive from its end record backwards: the central directory is
 * located, its entries are matched with their local headers, and their byte ranges are compared
 * for overlaps. CheckArchive stops at the first problem and returns it as text. FindOverlap is
 * more lenient: it skips entries it cannot place and looks only for two that share bytes. Both
 * work out how far data in front has moved the archive and add that shift to stored offsets.
 */
#include "zip/check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "zip/end_record.h"
#include "zip/extra_fields.h"
#include "zip/headers.h"

namespace zip {
namespace {

// Returns the first disagreement found, or an empty string when there is none; span is set only in
// that last case. c.offset must already include the shift, because it is compared with dirStart, a
// position in the file.
std::string EntryProblem(const Source& file, const CentralHeader& c, uint64_t dirStart,
                         std::pair<uint64_t, uint64_t>& span) {
  if (!c.wideFieldsFound) return "its zip64 field lacks a size or offset";
  if (!ExtraWellFormed(c.extra)) return "its central extra field is malformed";
  if (c.disk != 0) return "it lies on another disk";
  if (c.name.empty()) return "it has no name";
  LocalHeader local;
  if (c.offset >= dirStart || !ReadLocalHeader(file, c.offset, local))
    return "no local header where the directory says";
  if (local.name != c.name) return "its local header has another name";
  if (local.method != c.method) return "its local header has another method";
  if ((local.flags & kFlagEncrypted) != (c.flags & kFlagEncrypted))
    return "its local header disagrees on encryption";
  if (!ExtraWellFormed(local.extra)) return "its local extra field is malformed";
  // With the descriptor flag set, the check sum and sizes follow the data and the local header
  // need not hold them, so that case is left to EntryDataEnd.
  if ((local.flags & kFlagDescriptor) == 0 &&
      (local.crc != c.crc || local.packed != c.packed || local.size != c.size))
    return "its local header has another check sum or size";
  const uint64_t end = EntryDataEnd(file, local, c.crc, c.packed, c.size);
  // Zero can serve as the failure value because the data of an entry always ends after its local
  // header.
  if (end == 0) return "its data descriptor disagrees with the directory";
  if (end > dirStart) return "its data runs into the central directory";
  span = {c.offset, end};
  return {};
}

ArchiveCheck Bad(std::string problem) {
  ArchiveCheck check;
  check.problem = std::move(problem);
  return check;
}

}  // namespace

ArchiveCheck CheckArchive(const Source& file, CheckRules rules) {
  EndRecord end;
  // To the strict reading a record whose comment the file cuts is none; the forgiving one
  // names the cut, for a test to tell a file that ended early.
  if (!FindEndRecords(file, end) || (end.commentCut && !rules.framingForgiven))
    return Bad("it has no end record");
  if (end.commentCut) {
    ArchiveCheck check = Bad("it ends inside its comment");
    check.cut = true;
    return check;
  }
  // The fixed part and the comment must reach exactly to the end of the file: a record at 1000
  // with a 5-byte comment needs a file of 1027 bytes.
  if (!rules.framingForgiven && end.at + kEndSize + end.comment.size() != file.size)
    return Bad("bytes follow its end record");
  if (!end.singleDisk) return Bad("its end record speaks of other disks");
  // Bytes in front move the directory and every entry by the same amount.
  const uint64_t shift = end.dirSize <= end.dirEnd && end.dirOffset <= end.dirEnd - end.dirSize
                             ? end.dirEnd - end.dirSize - end.dirOffset
                             : 0;
  if (!rules.framingForgiven && end.zip64 && end.locatorOffset != end.dirEnd)
    return Bad("its zip64 locator points elsewhere");
  if (rules.framingForgiven && end.zip64 && end.locatorOffset + shift != end.dirEnd)
    return Bad("its zip64 locator points elsewhere");
  if (end.dirSize > end.dirEnd || end.dirOffset + shift != end.dirEnd - end.dirSize ||
      (shift != 0 && !rules.framingForgiven))
    return Bad("its central directory is not where the end record says");
  // A central header takes at least kCentralSize bytes, so this bounds the loop below. Dividing
  // avoids the overflow that multiplying a huge count could cause.
  if (end.count > end.dirSize / kCentralSize) return Bad("its end record claims too many entries");

  const uint64_t dirStart = end.dirOffset + shift;
  Bytes dir(static_cast<size_t>(end.dirSize));
  if (!file.Read(dirStart, dir)) return Bad("its central directory cannot be read");
  ArchiveCheck check;
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  size_t at = 0;
  for (uint64_t k = 0; k < end.count; ++k) {
    CentralHeader c;
    if (!ParseCentralHeader(dir, at, c))
      return Bad("central header " + std::to_string(k + 1) + " is not whole");
    std::pair<uint64_t, uint64_t> span;
    c.offset += shift;
    if (std::string why = EntryProblem(file, c, dirStart, span); !why.empty())
      return Bad("entry " + std::to_string(k + 1) + " (" + c.name + "): " + why);
    spans.push_back(span);
    check.encrypted = check.encrypted || (c.flags & kFlagEncrypted) != 0;
    at += c.recordSize;
  }
  // The headers must use up the directory exactly; bytes left over mean the count or the size is
  // wrong.
  if (at != dir.size()) return Bad("its central directory holds more than its entries");
  // Once sorted by start, comparing neighbours is enough. Ranges 0 to 100 and 100 to 250 only
  // touch and pass; a second start of 99 would fail.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return Bad("two of its entries overlap");
  }
  check.sound = true;
  check.entries = end.count;
  return check;
}

// Gives the first overlap in file order, or nothing when there is none or the directory cannot be
// read, so an empty result does not prove the archive sound.
std::optional<Overlap> FindOverlap(const Source& file) {
  EndRecord end;
  if (!FindEndRecords(file, end) || end.dirSize > end.dirEnd) return std::nullopt;
  const uint64_t dirStart = end.dirEnd - end.dirSize;
  // Taking the smaller value keeps the subtraction from wrapping: an offset beyond dirStart gives
  // a shift of 0.
  const uint64_t shift = dirStart - std::min(dirStart, end.dirOffset);  // data in front
  Bytes dir(static_cast<size_t>(end.dirSize));
  if (!file.Read(dirStart, dir)) return std::nullopt;
  struct Span {
    uint64_t from, to, index;
    std::string name;
  };
  std::vector<Span> spans;
  size_t at = 0;
  for (uint64_t k = 0; k < end.count; ++k) {
    CentralHeader c;
    // A broken header hides where the next one starts, so the walk ends, but the spans gathered so
    // far are still compared.
    if (!ParseCentralHeader(dir, at, c)) break;
    at += c.recordSize;
    LocalHeader local;
    if (c.offset == kWide32 || !ReadLocalHeader(file, c.offset + shift, local)) continue;
    const bool descriptor = (local.flags & kFlagDescriptor) != 0;
    // When the two headers disagree on size the extent of the entry is uncertain, so it is left
    // out.
    if (!descriptor && (local.packed != c.packed || local.size != c.size)) continue;
    const uint64_t to = local.dataStart + c.packed;
    // An unsigned sum that wrapped round would come out below dataStart.
    if (to < local.dataStart) continue;
    spans.push_back({local.at, to, k + 1, std::move(c.name)});
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.from < b.from; });
  // Until the first overlap the spans are apart, so each need only be held to the one before.
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].from < spans[i - 1].to) {
      // The pair is reported in directory order, not file order: if entry 5 lies before entry 2 in
      // the file and they overlap, the result names 2 first.
      const bool inOrder = spans[i - 1].index < spans[i].index;
      const Span& a = inOrder ? spans[i - 1] : spans[i];
      const Span& b = inOrder ? spans[i] : spans[i - 1];
      return Overlap{a.index, b.index, a.name, b.name};
    }
  }
  return std::nullopt;
}

}  // namespace zip
