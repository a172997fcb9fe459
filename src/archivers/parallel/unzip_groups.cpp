#include "archivers/parallel/unzip_groups.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "archivers/parallel/parallel_create.h"

namespace archivers {
namespace {

// Where the entries under a directory prefix lie in archive order.
struct Span {
  size_t first = 0;
  size_t last = 0;
  size_t count = 0;
};

bool Printable(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// unzip's exit codes from the mildest to the gravest: a warning, no match, a skipped
// entry, an error in the archive, a severe one, a full disk, an abort by the user.
constexpr int kSeverity[] = {0, 1, 11, 81, 82, 2, 3, 51, 4, 5, 6, 7, 8, 9, 10, 50, 80};

int Rank(int code) {
  const auto* at = std::find(std::begin(kSeverity), std::end(kSeverity), code);
  // A code we do not know is an error of its own kind, graver than any listed but abort.
  return at == std::end(kSeverity) ? static_cast<int>(std::size(kSeverity)) - 1
                                   : static_cast<int>(at - std::begin(kSeverity));
}

}  // namespace

std::string EscapeForUnzip(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  // After the archive's name unzip still reads "-x" and "-d" as options.
  if (name.starts_with('-')) out.push_back('\\');
  for (const char c : name) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::optional<std::vector<UnzipGroup>> SplitForUnzip(const std::vector<std::string>& names,
                                                     const std::vector<uint64_t>& packed,
                                                     size_t cores) {
  uint64_t bytes = 0;
  for (uint64_t p : packed) bytes += p;
  if (cores < 2 || names.size() < kGroupsMinEntries || bytes < kGroupsMinBytes) return std::nullopt;

  std::unordered_set<std::string_view> seen;
  std::unordered_map<std::string_view, Span> spans;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!Printable(name) || !seen.insert(name).second) return std::nullopt;
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      Span& s = spans[std::string_view(name).substr(0, slash + 1)];
      if (s.count++ == 0) s.first = i;
      s.last = i;
    }
  }

  const std::vector<size_t> starts = SplitByBytes(packed, cores);
  if (starts.size() < 2) return std::nullopt;
  std::vector<UnzipGroup> groups;
  size_t patterns = 0;
  size_t patternBytes = 0;
  for (size_t k = 0; k < starts.size(); ++k) {
    UnzipGroup g;
    g.begin = starts[k];
    g.end = k + 1 < starts.size() ? starts[k + 1] : names.size();
    for (size_t i = g.begin; i < g.end;) {
      const std::string_view name = names[i];
      // The widest directory whose entries are all here and start here.
      size_t taken = 0;
      for (size_t slash = name.find('/'); slash != std::string::npos && taken == 0;
           slash = name.find('/', slash + 1)) {
        const std::string_view prefix = name.substr(0, slash + 1);
        const Span& s = spans.at(prefix);
        if (s.first == i && s.last < g.end && s.last - s.first + 1 == s.count) {
          g.patterns.push_back(EscapeForUnzip(prefix) + "*");
          taken = s.count;
        }
      }
      if (taken == 0) {
        g.patterns.push_back(EscapeForUnzip(name));
        taken = 1;
      }
      patternBytes += g.patterns.back().size() + 1;
      i += taken;
    }
    patterns += g.patterns.size();
    groups.push_back(std::move(g));
  }
  if (patterns > kGroupsMaxPatterns || patternBytes > kGroupsMaxPatternBytes) return std::nullopt;
  return groups;
}

int CombinedUnzipExit(const std::vector<int>& codes) {
  int worst = 0;
  for (const int code : codes) {
    if (Rank(code) > Rank(worst)) worst = code;
  }
  return worst;
}

}  // namespace archivers
