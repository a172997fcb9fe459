#pragma once
// The local and central headers: each read with its zip64 values resolved, and the central
// one written.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zip/records.h"
#include "zip/source.h"

namespace zip {

// The fields both headers hold, in the same order.
struct EntryFields {
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t crc = 0;
  uint64_t packed = 0;
  uint64_t size = 0;
};

struct LocalHeader : EntryFields {
  uint64_t at = 0;
  bool wideSizes = false;  // the sizes came from the zip64 field
  std::string name;
  Bytes extra;
  uint64_t dataStart = 0;
};

// False when there is no whole local header at `at`, or its sizes are wide but its
// zip64 field does not hold them.
bool ReadLocalHeader(const Source& file, uint64_t at, LocalHeader& out);

// The header as a record, its name and extra field after it. With wideSizes both sizes are
// written as kWide32, their values left to the zip64 block the caller put in `extra`.
void AppendLocalHeader(std::string& out, const LocalHeader& h);

// Where an entry's data ends, with the check sum and sizes the directory gives it; a
// trailing descriptor counts, and must repeat them. 0 when it does not.
uint64_t EntryDataEnd(const Source& file, const LocalHeader& local, uint32_t crc, uint64_t packed,
                      uint64_t size);

struct CentralHeader : EntryFields {
  uint16_t madeBy = 0;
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
bool ParseCentralHeader(std::span<const unsigned char> dir, size_t at, CentralHeader& out);

// The header that starts at `at` in the file; false when it is not whole.
bool ReadCentralHeader(const Source& file, uint64_t at, CentralHeader& out);

// The header as a record. A size or offset of kWide32 or more is written as kWide32, its
// value left to the zip64 block the caller put in `extra`; the disk is 0.
void AppendCentralHeader(std::string& out, const CentralHeader& h);

}  // namespace zip
