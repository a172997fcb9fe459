#pragma once
// Lays out archives made by separate zip runs as one archive: every local header and its
// data copied byte for byte, the central directory rebuilt from the parts' own entries with
// their offsets moved, zip64 records where offsets or counts need them. It only ever writes
// a new file, and renames that over nothing.
#include <string>
#include <vector>

namespace archivers {

// Merges `parts`, in order, into `scratch` (a new file beside `target`, which must not
// exist), makes it durable and renames it to `target`. False, with the reason, when a
// part is not a plain single-disk archive, two parts hold the same name, or writing
// fails; `scratch` is then removed and `target` left untouched.
bool MergeArchives(const std::vector<std::string>& parts, const std::string& scratch,
                   const std::string& target, std::string& error);

}  // namespace archivers
