#pragma once
// Where a stamp looks for an archive's end record, and which record it takes: the search
// itself is the zip room's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "zip/end_record.h"

namespace comments {

using zip::FindSignatureBefore;

inline constexpr size_t kBlockBytes = 4096;
// The record up to and without its comment length, which is all of it a stamp keeps.
inline constexpr uint64_t kRecordKeptBytes = zip::kEndKeptSize;
inline constexpr uint64_t kRecordBytes = zip::kEndSize;

// Where the record may start: the last block of 4096 bytes counted from the start of the
// file, and the full block before it when the last one is partial.
struct SearchWindow {
  uint64_t start = 0;
  size_t length = 0;
};
SearchWindow SearchWindowOf(uint64_t size);

// Fills a span from a file offset; false when it cannot.
using zip::ReadAt;

// File offset of the archive's own record. A signature inside the archive comment is
// passed over: the nearest candidate whose comment ends exactly at the end of the file,
// else the nearest whose central directory size and offset point at a central directory
// (a self-extractor's prefix allowed for; for fields marked wide, through the zip64 records). A candidate with fewer than 20 bytes of the file
// from its start never counts, so a stamp never writes bytes that were not in the archive.
std::optional<uint64_t> FindEndRecord(std::span<const uint8_t> window, uint64_t windowStart,
                                      uint64_t fileSize, const ReadAt& readAt);

}  // namespace comments
