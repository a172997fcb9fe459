#pragma once
// Keeps an extraction inside its target: entries whose folder is a link out of the target
// are held back, links an archive made that lead out of it become plain files, and the
// modes restored from the archive lose what the user's umask withholds.
#include <cstdint>
#include <string>
#include <vector>

#include "archivers/archive_reads.h"
#include "host/path_stamp.h"

namespace archivers {

// Where unzip writes a stored name under the target, as it cleans names: no leading "/",
// no "." or ".." components, and with paths junked only the last component. A name from a
// host whose separator may be "\" gives both readings. Empty readings are dropped.
std::vector<std::string> ExtractedPaths(const CentralEntry& entry, bool junkPaths);

// A stored Unix mode that is a symbolic link, which unzip restores as one.
bool IsLinkEntry(const CentralEntry& entry);

struct ExtractGuard {
  std::string target;                // absolute host path
  std::vector<std::string> refused;  // stored names held back
  struct Output {
    std::string name;  // as stored
    std::string path;  // absolute
    bool link = false;
    host::PathStamp before;
  };
  std::vector<Output> outputs;
};

ExtractGuard PlanExtraction(const std::string& target, const std::vector<CentralEntry>& entries,
                            bool junkPaths);

// unzip's patterns for the names held back ("-x" and each name with its wildcards
// escaped); none when nothing is.
std::vector<std::string> ExclusionArgs(const ExtractGuard& guard);

// A stored name as an unzip pattern that matches only itself.
std::string EscapedPattern(const std::string& name);

// After the run: what it made or replaced is put right. Each change is one line in
// `said`. Returns how many entries were held back or rewritten.
size_t SettleExtraction(const ExtractGuard& guard, uint32_t umask, std::vector<std::string>& said);

}  // namespace archivers
