#pragma once
// The records of a zip archive as the repair reads and checks them: local and central
// headers with their zip64 sizes resolved, extra fields, and the end record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archivers/archive_file.h"

namespace archivers {

inline constexpr uint32_t kLocalSig = 0x04034b50;
inline constexpr uint32_t kCentralSig = 0x02014b50;
inline constexpr uint32_t kEndSig = 0x06054b50;
inline constexpr uint32_t kZip64EndSig = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSig = 0x07064b50;
inline constexpr uint32_t kDescriptorSig = 0x08074b50;
inline constexpr size_t kLocalSize = 30;
inline constexpr size_t kCentralSize = 46;
inline constexpr size_t kEndSize = 22;
inline constexpr size_t kZip64EndSize = 56;
inline constexpr size_t kZip64LocatorSize = 20;
inline constexpr uint32_t kWide32 = 0xFFFFFFFF;  // the real value is in the zip64 field
inline constexpr uint16_t kZip64Id = 0x0001;
inline constexpr uint16_t kUnixTimeId = 0x5455;  // "UT"
inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDescriptor = 0x0008;

using Bytes = std::vector<unsigned char>;

// Blocks of (id, length, data) that fill the field exactly.
bool ExtraWellFormed(const Bytes& extra);
// The data of the first block with that id in a well-formed field.
std::optional<Bytes> ExtraBlock(const Bytes& extra, uint16_t id);
// The field without any block of that id.
Bytes WithoutBlock(const Bytes& extra, uint16_t id);

struct LocalHeader {
  uint64_t at = 0;
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t crc = 0;
  uint64_t packed = 0;
  uint64_t size = 0;
  bool wideSizes = false;  // the sizes came from the zip64 field
  std::string name;
  Bytes extra;
  uint64_t dataStart = 0;
};

// False when there is no whole local header at `at`, or its sizes are wide but its
// zip64 field does not hold them.
bool ReadLocalHeader(const ArchiveFile& file, uint64_t at, LocalHeader& out);

// Where an entry's data ends, with the check sum and sizes the directory gives it; a
// trailing descriptor counts, and must repeat them. 0 when it does not.
uint64_t EntryDataEnd(const ArchiveFile& file, const LocalHeader& local, uint32_t crc,
                      uint64_t packed, uint64_t size);

struct CentralHeader {
  uint16_t madeBy = 0;
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t crc = 0;
  uint64_t packed = 0;
  uint64_t size = 0;
  uint32_t disk = 0;
  uint16_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  uint64_t offset = 0;
  std::string name;
  Bytes extra;
  std::string comment;
  size_t recordSize = 0;
  bool wideFieldsFound = true;  // every field marked wide has its zip64 value
};

// The header at `at` of a central directory held in `dir`; false when it is not whole.
bool ParseCentralHeader(const Bytes& dir, size_t at, CentralHeader& out);

// The end record and, when there is one, the zip64 end record it points to.
struct EndRecord {
  uint64_t at = 0;      // where the end record starts
  uint64_t dirEnd = 0;  // where the central directory should stop
  uint64_t count = 0;   // entries, as the records claim
  uint64_t dirSize = 0;
  uint64_t dirOffset = 0;  // as recorded (data in front of the archive shifts it)
  bool zip64 = false;
  uint64_t locatorOffset = 0;  // zip64: where the locator says the zip64 end record is
  bool singleDisk = true;      // every disk field says disk 0 and one disk holds all
  std::string comment;
};

// The last end record whose comment ends the file. False when there is none.
bool FindEndRecord(const ArchiveFile& file, EndRecord& out);

}  // namespace archivers
