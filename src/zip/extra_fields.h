#pragma once
// The extra field of a header: blocks of (id, length, data). The ones the programs read and
// write are zip64 (the values too wide for their fields), "UT" (Unix times) and "ux" (owner
// and group ids).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "zip/records.h"

namespace zip {

inline constexpr uint16_t kZip64Id = 0x0001;
inline constexpr uint16_t kUnixTimeId = 0x5455;  // "UT"
inline constexpr uint16_t kOwnerIdsId = 0x7875;  // "ux": alike in both headers

// Blocks that fill the field exactly.
bool ExtraWellFormed(std::span<const unsigned char> extra);

// Where the data of the first block with that id lies in the field. None when no block has
// it, or when a block before it runs past the end of the field (`overran` then says so).
struct BlockPlace {
  size_t data = 0;
  size_t length = 0;
};
std::optional<BlockPlace> FindBlock(std::span<const unsigned char> extra, uint16_t id,
                                    bool* overran = nullptr);

// The data of the first block with that id.
std::optional<Bytes> ExtraBlock(std::span<const unsigned char> extra, uint16_t id);
// The field without any block of that id.
Bytes WithoutBlock(std::span<const unsigned char> extra, uint16_t id);
void AppendBlock(Bytes& extra, uint16_t id, std::span<const unsigned char> data);

// The zip64 block of the values whose fields are too narrow, in the format's order.
void AppendZip64Block(Bytes& extra, std::span<const uint64_t> wideValues);
// A "UT" block of the modification and access times. The central header's copy keeps the
// modification time alone, its flags still naming both times the local one holds.
enum class HeaderKind { kLocal, kCentral };
void AppendUnixTimes(Bytes& extra, uint32_t mtime, uint32_t atime, HeaderKind kind);
// A "ux" block of version 1 with four-byte ids.
void AppendOwnerIds(Bytes& extra, uint32_t uid, uint32_t gid);

// Takes the zip64 values of the fields that hold kWide32, in the order the format keeps
// them; false when the zip64 block is missing or too short for them.
bool TakeWide(std::span<const unsigned char> extra, std::initializer_list<uint64_t*> fields);

// The modification time of a "UT" block, which both headers carry first.
std::optional<uint32_t> UnixModTime(std::span<const unsigned char> extra);

}  // namespace zip
