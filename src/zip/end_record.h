#pragma once
// The end of an archive: the end record, the zip64 end record and its locator. One search
// for the end record, whose window and choice of the real record are the caller's; one
// reading of the records found; one writer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "zip/source.h"

namespace zip {

// The bytes of the end record up to and without its comment length.
inline constexpr uint64_t kEndKeptSize = 20;

// Index in `window` of the nearest end-record signature to the end that starts before
// `before` and lies wholly in the window.
std::optional<size_t> FindSignatureBefore(std::span<const unsigned char> window, size_t before);

// Which of the signatures found is the archive's own record. A candidate with fewer than
// kEndKeptSize bytes of the file from its start never counts.
enum class RealRecord {
  // The nearest to the end whose comment fits in the file.
  kCommentFits,
  // The same; failing that, the nearest whole record, its comment cut by the end of the
  // file: a file cut inside its comment still has every entry and the directory before it.
  kCommentFitsElseCut,
  // The nearest whose comment ends exactly at the end of the file, else the nearest whose
  // central directory size and offset point at a central header (a prefix allowed for), so
  // that a signature inside a comment is passed over.
  kCommentEndsFileElseDirectoryFound,
};

// File offset of the end record. `window` holds the file's bytes from `windowStart` up to
// its end; `readAt` reads elsewhere in the file (only for kCommentEndsFileElseDirectoryFound).
std::optional<uint64_t> FindEndRecord(std::span<const unsigned char> window, uint64_t windowStart,
                                      uint64_t fileSize, RealRecord choice, const ReadAt& readAt);

// The end record and, when there is one, the zip64 end record it points to.
struct EndRecord {
  uint64_t at = 0;      // where the end record starts
  uint64_t dirEnd = 0;  // where the central directory should stop
  uint64_t count = 0;   // entries, as the records claim
  uint64_t dirSize = 0;
  uint64_t dirOffset = 0;  // as recorded (data in front of the archive shifts it)
  bool zip64 = false;
  bool locatorFound = false;
  uint64_t locatorOffset = 0;  // zip64: where the locator says the zip64 end record is
  bool singleDisk = true;      // every disk field says disk 0 and one disk holds all
  bool endSingleDisk = true;   // the same, of the end record's own fields
  std::string comment;
  bool commentCut = false;  // the file ends inside the comment; `comment` is what is left
};

// The records at `at`, where a whole end record must start; a comment the end of the file
// cuts is read as far as it goes. The zip64 end record is looked for where the locator
// says, then right before the locator (data in front of the archive moves it there).
bool ReadEndRecords(const Source& file, uint64_t at, EndRecord& out);

// The end record searched in the last bytes a comment can reach by kCommentFitsElseCut, and
// the records it leads to. False when there is none.
bool FindEndRecords(const Source& file, EndRecord& out);

// The end records of a directory of `count` entries: zip64 ones only when a field would
// overflow, and for the count only above 65,535, as Info-ZIP's zip writes them; each field
// too wide for the end record holds its all-ones mark.
void AppendEndRecords(std::string& out, uint64_t count, uint64_t dirOffset, uint64_t dirSize,
                      uint16_t madeBy, const std::string& comment);

}  // namespace zip
