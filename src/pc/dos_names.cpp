#include "pc/dos_names.h"

#include <string_view>

namespace pc {

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

namespace {

bool AllNameChars(std::string_view s) {
  for (char c : s)
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Blanks go, anything DOS refuses becomes '_', and the result is upper case.
std::string Clean(std::string_view s, size_t limit) {
  std::string out;
  for (char c : s) {
    if (out.size() == limit) break;
    if (c == ' ') continue;
    out += IsDosNameChar(static_cast<unsigned char>(c)) ? UpperAscii(c) : '_';
  }
  return out;
}

}  // namespace

bool IsShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && AllNameChars(ext);
}

AliasStem AliasStemOf(std::string_view hostName) {
  std::string noBlanks;
  for (char c : hostName)
    if (c != ' ') noBlanks += c;
  std::string_view rest = noBlanks;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  AliasStem stem;
  size_t dot = rest.rfind('.');
  std::string base;
  for (char c : rest.substr(0, dot))
    if (c != '.') base += c;
  stem.base = Clean(base, 8);
  if (dot != std::string_view::npos) stem.ext = Clean(rest.substr(dot + 1), 3);
  return stem;
}

std::string NumberedAlias(const AliasStem& stem, uint32_t n) {
  std::string tail = "~" + std::to_string(n);
  if (tail.size() > 8) return {};
  std::string name = stem.base.substr(0, 8 - tail.size()) + tail;
  if (!stem.ext.empty()) name += "." + stem.ext;
  return name;
}

std::string LoneDosName(std::string_view hostName) {
  if (IsShortName(hostName)) return UpperAscii(hostName);
  return NumberedAlias(AliasStemOf(hostName), 1);
}

}  // namespace pc
