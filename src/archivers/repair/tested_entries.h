#pragma once
// Which entries unzip -t found damaged. It tests them in the order of the central
// directory, one "testing:" line each, and ends a line with "OK" only for an entry whose
// data inflated to its length and check sum.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace archivers {

// The positions (from 0) of the entries whose line does not end in OK; none when the
// output does not hold exactly one line for each of `entries`.
std::optional<std::vector<size_t>> DamagedEntries(std::string_view unzipOutput, size_t entries);

}  // namespace archivers
