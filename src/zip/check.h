#pragma once
// A strict reading of a whole archive, every central header against its local header,
// for the repair to trust what it hands out. Readers differ in what they forgive; this
// forgives nothing that any of them rejects.
#include <cstdint>
#include <optional>
#include <string>

#include "zip/source.h"

namespace zip {

struct ArchiveCheck {
  bool sound = false;
  std::string problem;  // what is wrong, when not sound
  uint64_t entries = 0;
  bool encrypted = false;  // some entry is
  bool cut = false;        // the file ends inside the archive's comment (when forgiving)
};

// What a reading may forgive: bytes in front of the first entry (a self-extractor's
// program, or an archive appended to one), which shift every offset alike, and bytes
// after the end record. Every reader skips both; what the repair hands out has neither. A
// forgiving reading also finds an end record whose comment the file cuts, to name the cut.
struct CheckRules {
  bool framingForgiven = false;
};

ArchiveCheck CheckArchive(const Source& file, CheckRules rules = {});

// Two entries of the directory whose data share bytes of the file: an archive built to
// unpack one entry's data many times over. Each entry counts whose local header is where
// the directory says (its name may differ) and agrees with it on the sizes, which give
// its extent; one whose sizes disagree is damage, not overlap. Positions count from 1.
struct Overlap {
  uint64_t first = 0, second = 0;
  std::string firstName, secondName;
};
std::optional<Overlap> FindOverlap(const Source& file);

}  // namespace zip
