#pragma once
// A strict reading of a whole archive, every central header against its local header,
// for the repair to trust what it hands out. Readers differ in what they forgive; this
// forgives nothing that any of them rejects.
#include <cstdint>
#include <string>

#include "zip/source.h"

namespace zip {

struct ArchiveCheck {
  bool sound = false;
  std::string problem;  // what is wrong, when not sound
  uint64_t entries = 0;
  bool encrypted = false;  // some entry is
};

ArchiveCheck CheckArchive(const Source& file);

}  // namespace zip
