/*
 * Decides which stored names a DOS mask picks: the pattern is brought to forward slashes, the part
 * of the name to compare is chosen, and one wildcard matcher does the rest.
 */
#include "archivers/programs/entry_match.h"

#include "pc/ascii.h"

namespace archivers {
namespace {

bool Wild(std::string_view p, std::string_view s) {
  // Iterative match with one backtrack point: linear enough for file names.
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || pc::LowerAscii(p[pi]) == pc::LowerAscii(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' take one more character and retries: "*AB" on "AAB" fails at the second
      // A, then matches from there. An earlier '*' need never be revisited.
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool EntryMatches(std::string_view pattern, std::string_view entryName) {
  std::string p(pattern);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  const size_t slash = p.find_last_of('/');
  std::string_view subject = entryName;
  if (slash == std::string::npos) {
    const size_t cut = entryName.find_last_of('/');
    if (cut != std::string_view::npos) subject = entryName.substr(cut + 1);
  }
  std::string_view mask = p;
  const std::string_view lastPart = slash == std::string::npos ? mask : mask.substr(slash + 1);
  if (lastPart == "*.*") p.resize(p.size() - 2);  // DOS: also names without an extension
  return Wild(p, subject);
}

std::vector<std::string> MatchingEntries(const std::vector<std::string>& patterns,
                                         const std::vector<std::string>& entryNames) {
  std::vector<std::string> out;
  for (const std::string& name : entryNames) {
    for (const std::string& pattern : patterns) {
      if (EntryMatches(pattern, name)) {
        out.push_back(name);
        // Stops at the first hit, so overlapping patterns don't list an entry twice.
        break;
      }
    }
  }
  return out;
}

}  // namespace archivers
