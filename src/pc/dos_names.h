#pragma once
// The 8.3 names DOS shows for host names: which names already are 8.3 names, and the parts
// and numbered forms of the aliases the others get.
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/ascii.h"

namespace pc {

// A character DOS accepts in a name (lower-case letters count, as DOS upper-cases them).
bool IsDosNameChar(unsigned char c);

// 1-8 name characters, optionally a dot and 1-3 more; any case.
bool IsShortName(std::string_view name);

// What an alias is made of, upper case: blanks and leading dots dropped, other dots of the
// base dropped, the extension the first 3 characters after the last dot, every character
// DOS refuses (bytes from 80h up too) turned into '_'.
struct AliasStem {
  std::string base;  // at most 8 characters; the numbered form cuts it further
  std::string ext;   // at most 3 characters
};
// Both write into what they are given, so that naming 100,000 entries reuses two strings.
void AliasStemOf(std::string_view hostName, AliasStem& out);

// BASE~N.EXT with the base cut so that the name part stays within 8 characters; empty when
// N has too many digits to fit at all.
void NumberedAlias(const AliasStem& stem, uint32_t n, std::string& out);

// The name a host name is seen under when nothing else in its directory is known: used
// only when the directory can no longer be read.
std::string DosNameWithoutSiblings(std::string_view hostName);

}  // namespace pc
