#pragma once
// pkunzip extracting with directories on every core: the entries in groups, one unzip per
// group. Every directory the archive needs is made before the runs, so that no two race to
// make one; the "creating:" lines one unzip would have shown for its directory entries are
// put back in their places, and those directories get the attributes one unzip gives them,
// taken from an unzip of the directory entries alone into a scratch directory.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "archivers/parallel/parallel_test.h"

namespace archivers {

struct ArchivePath;
struct ExtractGuard;
struct Session;

// One group's output as part of one run's: a later group's heading goes, and a line
// "   creating: D" comes back for each directory entry D of `entries` (the group's, in
// archive order) that is in `announced`, just after the lines of the entry before it.
std::string ExtractLinesShown(std::string_view output, const std::vector<std::string>& entries,
                              const std::unordered_set<std::string>& announced, bool firstGroup);

// Extracts in groups when that applies and pays: `options` are unzip's (-o alone may come
// with the directories kept), `target` the host directory unzip runs in. Not run when
// entries would be asked about (a file already there without -o, -n, -f), flattened, are
// links, would be renamed by unzip, or are held back by `guard`. `env` is the environment
// one unzip would get. The caller settles what the runs made by the guard, as after one run.
GroupedTest ExtractInGroups(const Session& s, const ArchivePath& archive, const std::string& unzip,
                            const std::string& archiveArg, const std::vector<std::string>& options,
                            const std::string& target, const ExtractGuard& guard,
                            const std::vector<std::string>& env);

}  // namespace archivers
