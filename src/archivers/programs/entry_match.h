#pragma once
// Which archive entries a DOS name or mask given to delete names.
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

// Case-insensitive; '*' any run, '?' any one character, "*.*" every name. A pattern with
// a directory part ('\' or '/') is matched against the whole stored path, else against
// its last component.
bool EntryMatches(std::string_view pattern, std::string_view entryName);

// The entries, in archive order and each once, that any of the patterns names.
std::vector<std::string> MatchingEntries(const std::vector<std::string>& patterns,
                                         const std::vector<std::string>& entryNames);

}  // namespace archivers
