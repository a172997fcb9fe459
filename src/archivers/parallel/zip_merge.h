#pragma once
// Lays out archives made by separate zip runs as one archive: every local header and its
// data copied byte for byte, the central directory rebuilt from the parts' own entries with
// their offsets moved, zip64 records where offsets or counts need them. It only ever writes
// a new file, and renames that over nothing.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/fd.h"

namespace archivers {

// One merge, a part at a time, so that a part can be laid out while later ones are still
// being made. Any failure is final: the scratch file is removed and the target untouched.
class ArchiveMerge {
 public:
  // `scratch` is a new file beside `target`, which must not exist when the merge ends.
  ArchiveMerge(std::string scratch, std::string target);
  ~ArchiveMerge();  // a merge that did not finish removes its scratch file
  ArchiveMerge(const ArchiveMerge&) = delete;
  ArchiveMerge& operator=(const ArchiveMerge&) = delete;

  // The next part. False, with the reason, when it is not a plain single-disk archive as
  // zip writes one, it holds a name an earlier part held, or writing fails.
  bool Append(const std::string& part, std::string& error);
  // Writes the directory and end records, makes the file durable and renames it to the
  // target.
  bool Finish(std::string& error);

 private:
  bool Fail();

  std::string scratch_;
  std::string target_;
  host::Fd fd_;          // the scratch file, ours while open
  bool closed_ = false;  // the scratch file, ours, written and closed
  bool failed_ = false;
  bool finished_ = false;
  size_t parts_ = 0;
  uint64_t base_ = 0;  // where the next part's entries go
  uint16_t madeBy_ = 0;
  std::string dir_;  // the central directory so far
  std::unordered_set<std::string> names_;
};

// Every part of `parts` in order, then Finish.
bool MergeArchives(const std::vector<std::string>& parts, const std::string& scratch,
                   const std::string& target, std::string& error);

}  // namespace archivers
