#pragma once
// DOS wildcard masks, matched as DOS matches them: name and mask both laid out as 8 + 3
// blank-padded fields, '?' matching any character or the padding, '*' filling the rest
// of its field with '?'. So "*.*" matches every name, "*" only names without an extension.
#include <array>
#include <string_view>

namespace pc {

struct DosMask {
  std::array<char, 11> fields{};  // upper case, blank-padded, '?' for any
};

DosMask ParseDosMask(std::string_view mask);
bool MaskMatches(const DosMask& mask, std::string_view dosName);

}  // namespace pc
