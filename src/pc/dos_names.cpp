/*
 * Decides whether a host name can be shown as it is and builds a numbered alias when it cannot.
 * AliasStemOf cleans and cuts the name into a stem, and NumberedAlias joins that stem with a
 * number. The number comes from the caller, as nothing here compares an alias with other names.
 */
#include "pc/dos_names.h"

#include <charconv>
#include <string_view>

namespace pc {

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

// What a character of a name becomes in an alias: upper case, or '_' for one DOS refuses.
char CleanChar(char c) { return IsDosNameChar(static_cast<unsigned char>(c)) ? UpperAscii(c) : '_'; }

}  // namespace

bool IsShortName(std::string_view name) {
  // A second dot falls into ext, where AllNameChars refuses it, so "A.B.C" is not a short name.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8 || !AllNameChars(base)) return false;
  if (dot == std::string_view::npos) return true;
  std::string_view ext = name.substr(dot + 1);
  return !ext.empty() && ext.size() <= 3 && AllNameChars(ext);
}

void AliasStemOf(std::string_view hostName, AliasStem& out) {
  out.base.clear();
  out.ext.clear();
  // Blanks and leading dots go first; the extension follows the last dot that is left.
  size_t from = hostName.find_first_not_of(" .");
  // A name of blanks and dots alone leaves both parts empty; numbered 1, it becomes "~1".
  if (from == std::string_view::npos) return;
  size_t dot = hostName.rfind('.');
  // A dot among the leading ones starts no extension: ".bashrc" gives the base BASHRC and an empty
  // ext.
  if (dot < from) dot = std::string_view::npos;
  for (char c : hostName.substr(from, dot == std::string_view::npos ? dot : dot - from)) {
    if (out.base.size() == 8) break;
    if (c != ' ' && c != '.') out.base += CleanChar(c);
  }
  if (dot == std::string_view::npos) return;
  for (char c : hostName.substr(dot + 1)) {
    if (out.ext.size() == 3) break;
    if (c != ' ') out.ext += CleanChar(c);
  }
}

void NumberedAlias(const AliasStem& stem, uint32_t n, std::string& out) {
  char tail[16] = {'~'};
  size_t count = static_cast<size_t>(std::to_chars(tail + 1, tail + sizeof tail, n).ptr - tail);
  out.clear();
  if (count > 8) return;
  // count includes the '~', so a longer number takes more of the base: HOLIDAYP with ext JPE gives
  // HOLIDA~1.JPE for 1 and HOLID~12.JPE for 12.
  out.assign(stem.base, 0, 8 - count);
  out.append(tail, count);
  if (!stem.ext.empty()) {
    out += '.';
    out += stem.ext;
  }
}

std::string DosNameWithoutSiblings(std::string_view hostName) {
  if (IsShortName(hostName)) return UpperAscii(hostName);
  AliasStem stem;
  AliasStemOf(hostName, stem);
  std::string alias;
  NumberedAlias(stem, 1, alias);
  return alias;
}

}  // namespace pc
