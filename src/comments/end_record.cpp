/*
 * Sizes the tail of an archive to search and hands the search to zip::FindEndRecord with one fixed
 * rule for accepting a record.
 */
#include "comments/end_record.h"

#include <algorithm>

namespace comments {

SearchWindow SearchWindowOf(uint64_t size) {
  if (size <= kBlockBytes) return {0, static_cast<size_t>(size)};
  // A size of 10000 leaves 1808 over, giving 5904 bytes from offset 4096; a size of 8192 gives
  // just its last 4096.
  uint64_t partial = size % kBlockBytes;
  uint64_t length = partial == 0 ? kBlockBytes : partial + kBlockBytes;
  return {size - length, static_cast<size_t>(length)};
}

std::optional<uint64_t> FindEndRecord(std::span<const uint8_t> window, uint64_t windowStart,
                                      uint64_t fileSize, const ReadAt& readAt) {
  return zip::FindEndRecord(window, windowStart, fileSize,
                            zip::RealRecord::kCommentEndsFileElseDirectoryFound, readAt);
}

}  // namespace comments
