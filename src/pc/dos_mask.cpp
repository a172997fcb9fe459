/*
 * Compares a name with a wildcard mask by giving both the same fixed layout: Fields has
 * FillMaskField upper-case, cut and pad each part, and MaskMatches then needs just one comparison
 * per position, with no backtracking.
 */
#include "pc/dos_mask.h"

#include "pc/ascii.h"

namespace pc {

namespace {

// Characters past a field's width are dropped, as DOS drops them ("*.html" is "*.HTM").
void FillMaskField(std::string_view part, char* field, size_t width, bool wild) {
  size_t i = 0;
  for (char c : part) {
    if (i == width) break;
    if (wild && c == '*') {
      while (i < width) field[i++] = '?';
      break;
    }
    field[i++] = UpperAscii(c);
  }
  while (i < width) field[i++] = ' ';
}

std::array<char, 11> Fields(std::string_view name, bool wild) {
  std::array<char, 11> f{};
  // The first dot splits, so "A.B.C" has "B.C" in its extension field.
  size_t dot = name.find('.');
  FillMaskField(name.substr(0, dot), f.data(), 8, wild);
  FillMaskField(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), f.data() + 8, 3,
      wild);
  return f;
}

}  // namespace

DosMask ParseDosMask(std::string_view mask) {
  DosMask m;
  m.fields = Fields(mask, true);
  return m;
}

bool MaskMatches(const DosMask& mask, std::string_view dosName) {
  if (dosName.empty()) return false;
  std::array<char, 11> name = Fields(dosName, false);
  for (size_t i = 0; i < name.size(); ++i)
    if (mask.fields[i] != '?' && mask.fields[i] != name[i]) return false;
  return true;
}

}  // namespace pc
