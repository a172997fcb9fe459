#pragma once
// The little of the zip layout the programs read themselves: the central directory (names,
// flags, for deleting by mask and spotting encryption), whether a file starts like an
// archive, and where the first entry cut off by the end of the file begins.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace archivers {

struct CentralEntry {
  std::string name;  // as stored
  uint16_t flags = 0;
  uint64_t packed = 0;  // compressed bytes
  uint16_t madeBy = 0;
  uint32_t externalAttributes = 0;
  bool encrypted() const { return (flags & 1) != 0; }
};

// False when there is no readable end record and central directory (a cut file, or no
// archive at all). Handles zip64 and data in front of the archive (a self-extractor).
bool ReadCentralDirectory(const std::string& path, std::vector<CentralEntry>& out);

// How many entries a damaged archive held: what its end record says (exact), or, when it
// has none, the most headers of one kind left in it (at least that many).
struct EntryClaim {
  uint64_t count = 0;
  bool exact = false;
};
std::optional<EntryClaim> ClaimedEntries(const std::string& path);

// The archive comment its end record holds; none without an end record.
std::optional<std::string> ArchiveComment(const std::string& path);

// The file begins with the signature of a local entry header.
bool BeginsWithLocalHeader(const std::string& path);

// Walking the local entries from the start of the file: the offset of the first one whose
// header or data runs past the end of the file. None when every entry is whole, or when
// the walk cannot tell (sizes kept in a trailing descriptor, no local header at 0).
std::optional<uint64_t> FirstCutEntry(const std::string& path);

}  // namespace archivers
