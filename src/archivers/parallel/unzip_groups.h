#pragma once
// An archive's entries shared out among several unzip runs: contiguous groups in archive
// order of about equal compressed bytes, each named to its unzip by patterns that match
// its own entries and no others. A directory whose entries all lie in one group is one
// pattern ("dir/*"), so a group of a tree walk takes a few patterns, not one per entry:
// unzip tries every entry against every pattern, and thousands would cost more than the
// runs save.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

// Less than this much compressed data, or fewer entries, is one unzip's.
inline constexpr uint64_t kGroupsMinBytes = 8u << 20;
inline constexpr size_t kGroupsMinEntries = 64;
// Patterns beyond these, for all the groups together, are a case the split does not pay
// for (or that might not fit a command line): one unzip then.
inline constexpr size_t kGroupsMaxPatterns = 4096;
inline constexpr size_t kGroupsMaxPatternBytes = 64u << 10;

// `name` as an unzip pattern that matches only itself: its wildcard characters, the
// backslash and a leading '-' escaped with a backslash.
std::string EscapeForUnzip(std::string_view name);

struct UnzipGroup {
  size_t begin = 0;  // entries [begin, end) in archive order
  size_t end = 0;
  std::vector<std::string> patterns;
};

// The groups for `names` with `packed` compressed bytes each, in archive order, on at most
// `cores` runs; nothing when one unzip is to run: a small archive, a name that appears
// twice, a name outside printable ASCII (unzip may convert it before matching), or too
// many patterns.
std::optional<std::vector<UnzipGroup>> SplitForUnzip(const std::vector<std::string>& names,
                                                     const std::vector<uint64_t>& packed,
                                                     size_t cores);

// The unzip exit code that stands for several runs': the most severe.
int CombinedUnzipExit(const std::vector<int>& codes);

}  // namespace archivers
