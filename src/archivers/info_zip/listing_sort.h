#pragma once
// Sorting the rows of unzip's verbose listing, which no Info-ZIP program does itself.
#include <string>
#include <string_view>

namespace archivers {

// The entry rows between the two dashed rules change order; the heading, the archive
// comment and the totals stay where they are. Keys in order of weight: d date and time,
// n name, e extension, s original size, p compression ratio. Equal rows keep their
// order in the archive; `reverse` turns the order round.
std::string SortVerboseListing(std::string_view listing, std::string_view keys, bool reverse);

}  // namespace archivers
