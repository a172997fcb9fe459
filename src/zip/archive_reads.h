#pragma once
// The little of an archive the programs read themselves: the central directory (names,
// flags, for deleting by mask and spotting encryption), how many entries a damaged one held,
// its comment, whether it starts like an archive, and where the first entry cut off by the
// end of the file begins.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zip/records.h"
#include "zip/source.h"

namespace zip {

struct CentralEntry {
  std::string name;  // as stored
  uint16_t flags = 0;
  uint64_t packed = 0;              // compressed bytes
  uint16_t madeBy = 0;              // the host in the high byte
  uint32_t externalAttributes = 0;  // a Unix host's mode in the high half
  bool encrypted() const { return (flags & kFlagEncrypted) != 0; }
};

// False when there is no readable end record and central directory (a cut file, or no
// archive at all). Handles zip64 and data in front of the archive (a self-extractor).
bool ReadCentralDirectory(const Source& file, std::vector<CentralEntry>& out);

// How many entries a damaged archive held: what its end record says (exact), or, when it
// has none, the most headers of one kind left in it (at least that many).
struct EntryClaim {
  uint64_t count = 0;
  bool exact = false;
};
std::optional<EntryClaim> ClaimedEntries(const Source& file);

// The archive comment its end record holds; none without an end record.
std::optional<std::string> ArchiveComment(const Source& file);

// The file begins with the signature of a local entry header.
bool BeginsWithLocalHeader(const Source& file);

// Walking the local entries from the start of the file: the offset of the first one whose
// header or data runs past the end of the file. None when every entry is whole, or when
// the walk cannot tell (sizes kept in a trailing descriptor, no local header at 0).
std::optional<uint64_t> FirstCutEntry(const Source& file);

}  // namespace zip
