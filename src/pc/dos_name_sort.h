#pragma once
// Byte order for the names of a large directory, held back to back in one buffer.
#include <cstdint>
#include <vector>

namespace pc {

// Sorts the offsets of NUL-terminated names in names by the bytes of the names (unsigned,
// as std::string_view compares) and drops all but one of equal names.
void SortNames(const char* names, std::vector<uint32_t>& offsets);

}  // namespace pc
