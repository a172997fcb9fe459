/*
 * Walks the blocks of an extra field held in memory, extracts or drops them by id, and builds new
 * ones. Lookups go through FindBlock: ExtraBlock copies what it finds, and TakeWide and
 * UnixModTime interpret that copy. The writers lay out a block's data in a buffer and leave its id
 * and length to AppendBlock.
 */
#include "zip/extra_fields.h"

#include <algorithm>

#include "zip/little_endian.h"

namespace zip {

bool ExtraWellFormed(std::span<const unsigned char> extra) {
  // `at` may jump past the end, so the final equality catches both an overrun and leftover bytes.
  // In a field of 10 bytes a single block of length 6 fits, one of 7 ends at 11, and one of 4
  // leaves 2 bytes over.
  size_t at = 0;
  while (at + 4 <= extra.size()) at += 4 + Get16(&extra[at + 2]);
  return at == extra.size();
}

std::optional<BlockPlace> FindBlock(std::span<const unsigned char> extra, uint16_t id,
                                    bool* overran) {
  if (overran) *overran = false;
  // One to three bytes left at the end are no block head; they stop the walk without setting
  // `overran`.
  for (size_t at = 0; at + 4 <= extra.size();) {
    const size_t len = Get16(&extra[at + 2]);
    if (at + 4 + len > extra.size()) {
      if (overran) *overran = true;
      break;
    }
    if (Get16(&extra[at]) == id) return BlockPlace{at + 4, len};
    at += 4 + len;
  }
  return std::nullopt;
}

std::optional<Bytes> ExtraBlock(std::span<const unsigned char> extra, uint16_t id) {
  const std::optional<BlockPlace> place = FindBlock(extra, id);
  if (!place) return std::nullopt;
  const auto data = extra.subspan(place->data, place->length);
  return Bytes(data.begin(), data.end());
}

Bytes WithoutBlock(std::span<const unsigned char> extra, uint16_t id) {
  Bytes out;
  for (size_t at = 0; at + 4 <= extra.size();) {
    const size_t len = Get16(&extra[at + 2]);
    // A block that overruns the field is dropped with everything after it, so the result holds
    // whole blocks only.
    if (at + 4 + len > extra.size()) break;
    if (Get16(&extra[at]) != id) {
      out.insert(out.end(), extra.begin() + static_cast<ptrdiff_t>(at),
                 extra.begin() + static_cast<ptrdiff_t>(at + 4 + len));
    }
    at += 4 + len;
  }
  return out;
}

void AppendBlock(Bytes& extra, uint16_t id, std::span<const unsigned char> data) {
  unsigned char head[4];
  Put16(head, id);
  Put16(head + 2, static_cast<uint16_t>(data.size()));
  extra.insert(extra.end(), head, head + 4);
  extra.insert(extra.end(), data.begin(), data.end());
}

void AppendZip64Block(Bytes& extra, std::span<const uint64_t> wideValues) {
  Bytes data(8 * wideValues.size());
  size_t at = 0;
  for (uint64_t v : wideValues) {
    Put64(data.data() + at, v);
    at += 8;
  }
  AppendBlock(extra, kZip64Id, data);
}

void AppendUnixTimes(Bytes& extra, uint32_t mtime, uint32_t atime, HeaderKind kind) {
  constexpr unsigned char kModTime = 1, kAccessTime = 2;
  unsigned char data[9] = {kModTime | kAccessTime};
  Put32(data + 1, mtime);
  Put32(data + 5, atime);
  AppendBlock(extra, kUnixTimeId,
              std::span<const unsigned char>(data, kind == HeaderKind::kLocal ? 9 : 5));
}

void AppendOwnerIds(Bytes& extra, uint32_t uid, uint32_t gid) {
  // Version 1, then each id behind its own length byte of 4; the ids go in at 2 and 7.
  unsigned char data[11] = {1, 4, 0, 0, 0, 0, 4};
  Put32(data + 2, uid);
  Put32(data + 7, gid);
  AppendBlock(extra, kOwnerIdsId, data);
}

bool TakeWide(std::span<const unsigned char> extra, std::initializer_list<uint64_t*> fields) {
  const bool anyWide =
      std::any_of(fields.begin(), fields.end(), [](const uint64_t* f) { return *f == kWide32; });
  if (!anyWide) return true;
  const std::optional<Bytes> block = ExtraBlock(extra, kZip64Id);
  if (!block) return false;
  size_t at = 0;
  for (uint64_t* f : fields) {
    // The zip64 block has no slot for a field that is not marked. With size 100 and packed marked,
    // packed is read from the block's first eight bytes. When the block runs short, fields already
    // replaced keep their new values.
    if (*f != kWide32) continue;
    if (at + 8 > block->size()) return false;
    *f = Get64(block->data() + at);
    at += 8;
  }
  return true;
}

std::optional<uint32_t> UnixModTime(std::span<const unsigned char> extra) {
  const std::optional<Bytes> ut = ExtraBlock(extra, kUnixTimeId);
  // Five bytes are the flags and one time; bit 0 of the flags says that the modification time is
  // present.
  if (!ut || ut->size() < 5 || ((*ut)[0] & 1) == 0) return std::nullopt;
  return Get32(ut->data() + 1);
}

}  // namespace zip
