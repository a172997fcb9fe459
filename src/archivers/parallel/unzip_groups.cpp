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

// How many directories a group starting at entry `i` would cut in two: those holding it
// that began before it.
size_t DirectoriesCut(const std::unordered_map<std::string_view, Span>& spans,
                      std::string_view name, size_t i) {
  size_t cut = 0;
  for (size_t slash = name.find('/'); slash != std::string_view::npos;
       slash = name.find('/', slash + 1)) {
    if (spans.at(name.substr(0, slash + 1)).first != i) ++cut;
  }
  return cut;
}

// Moves each group's start, by at most an eighth of a group's entries, to where the
// fewest directories are cut: each cut one costs a pattern per entry on both sides.
void StartAtDirectories(std::vector<size_t>& starts, const std::vector<std::string>& names,
                        const std::unordered_map<std::string_view, Span>& spans) {
  const size_t reach = names.size() / starts.size() / 8;
  for (size_t k = 1; k < starts.size(); ++k) {
    const size_t low = std::max(starts[k - 1] + 1, starts[k] > reach ? starts[k] - reach : 0);
    const size_t high =
        std::min(k + 1 < starts.size() ? starts[k + 1] - 1 : names.size() - 1, starts[k] + reach);
    size_t best = starts[k];
    size_t bestCut = DirectoriesCut(spans, names[best], best);
    for (size_t d = 1; bestCut > 0 && d <= reach; ++d) {
      for (const size_t j : {starts[k] - std::min(d, starts[k]), starts[k] + d}) {
        if (j < low || j > high) continue;
        const size_t cut = DirectoriesCut(spans, names[j], j);
        if (cut < bestCut) {
          best = j;
          bestCut = cut;
        }
      }
    }
    starts[k] = best;
  }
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

  std::vector<size_t> starts = SplitByBytes(packed, cores);
  if (starts.size() < 2) return std::nullopt;
  StartAtDirectories(starts, names, spans);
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
