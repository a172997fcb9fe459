/*
 * Reorders the entry rows of a verbose listing and carries all other text over byte for byte. The
 * text is cut into views that keep their line breaks, the rows are found between two dashed rules,
 * and each is parsed once into its sort keys before the original lines are joined in the new
 * order. The views point into the caller's listing, which therefore has to outlive the rows; the
 * result is a new string.
 */
#include "archivers/info_zip/listing_sort.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/ascii.h"

namespace archivers {
namespace {

// One row: "  Length  Method  Size  Cmpr  Date  Time  CRC-32  Name".
struct Row {
  std::string_view line;
  uint64_t length = 0;
  int64_t ratio = 0;
  std::string when;  // YYYYMMDDHHMM
  std::string name;  // lower case
  std::string ext;   // lower case
};

// Each view keeps its '\n', so joining them all gives the text back exactly. A last line without
// one is kept as it is.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    else
      ++end;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

bool IsRule(std::string_view line) { return line.starts_with("--------"); }
bool IsHeading(std::string_view line) {
  return line.starts_with(" Length") && line.find("Method") != std::string_view::npos &&
         line.find("Name") != std::string_view::npos;
}

// Leaves `rest` at the blank that ended the field, so the caller can still count the blanks before
// a name.
std::string_view NextField(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  size_t end = rest.find(' ', start);
  if (end == std::string_view::npos) end = rest.size();
  std::string_view field = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return field;
}

// Skips whatever is not a digit: "45%" gives 45, "-3%" gives -3, and a field without digits gives
// 0.
int64_t Number(std::string_view s) {
  int64_t value = 0;
  bool negative = false;
  for (char c : s) {
    if (c == '-' && value == 0) negative = true;
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// "2024-03-09" or "03-09-24" / "03-09-2024", and "14:05", to YYYYMMDDHHMM.
std::string SortableTime(std::string_view date, std::string_view time) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= date.size()) {
    size_t end = date.find_first_of("-/.", start);
    if (end == std::string_view::npos) end = date.size();
    parts.emplace_back(date.substr(start, end - start));
    start = end + 1;
  }
  std::string y, m, d;
  if (parts.size() == 3 && parts[0].size() == 4) {
    y = parts[0], m = parts[1], d = parts[2];
  } else if (parts.size() == 3) {
    m = parts[0], d = parts[1], y = parts[2];
    // Two-digit years turn at 80: "79" becomes 2079, "80" becomes 1980.
    if (y.size() == 2) y = (Number(y) < 80 ? "20" : "19") + y;
  }
  auto pad = [](std::string v, size_t n) {
    return std::string(n > v.size() ? n - v.size() : 0, '0') + v;
  };
  std::string hm(time);
  hm.erase(std::remove(hm.begin(), hm.end(), ':'), hm.end());
  // Fixed widths make text order the same as time order: "03-09-24" and "14:05" give 202403091405.
  // A date that is not in three parts counts as 00000000.
  return pad(y, 4) + pad(m, 2) + pad(d, 2) + pad(hm, 4);
}

Row ParseRow(std::string_view line) {
  Row row;
  row.line = line;
  std::string_view rest = line;
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  row.length = static_cast<uint64_t>(Number(NextField(rest)));
  NextField(rest);  // method
  NextField(rest);  // compressed size
  row.ratio = Number(NextField(rest));
  const std::string_view date = NextField(rest);
  const std::string_view time = NextField(rest);
  row.when = SortableTime(date, time);
  NextField(rest);                                    // CRC
  if (rest.starts_with("  ")) rest.remove_prefix(2);  // the name may itself start with blanks
  row.name = pc::LowerAscii(rest);
  const size_t slash = row.name.find_last_of('/');
  const size_t dot = row.name.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/c" has no extension, "a/b.tar.gz" has
  // "gz".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    row.ext = row.name.substr(dot + 1);
  }
  return row;
}

// An unknown key compares as equal, so the next key decides.
int CompareBy(char key, const Row& a, const Row& b) {
  auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (key) {
    case 'd':
      return cmp(a.when, b.when);
    case 'n':
      return cmp(a.name, b.name);
    case 'e':
      return cmp(a.ext, b.ext);
    case 's':
      return cmp(a.length, b.length);
    case 'p':
      return cmp(a.ratio, b.ratio);
    default:
      return 0;
  }
}

}  // namespace

std::string SortVerboseListing(std::string_view listing, std::string_view keys, bool reverse) {
  const std::vector<std::string_view> lines = Lines(listing);
  // The rows start after the rule under the column heading; an archive comment above it
  // may hold rules of its own.
  size_t first = lines.size();
  size_t last = lines.size();
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (IsHeading(lines[i]) && IsRule(lines[i + 1])) {
      first = i + 2;
      break;
    }
  }
  for (size_t i = first; i < lines.size(); ++i) {
    if (IsRule(lines[i])) {
      last = i;
      break;
    }
  }
  // Without a heading or a closing rule there are no known rows, and the text goes back unchanged.
  if (first >= lines.size() || last >= lines.size()) return std::string(listing);

  std::vector<Row> rows;
  for (size_t i = first; i < last; ++i) rows.push_back(ParseRow(lines[i]));
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    for (char key : keys) {
      // Swapping the rows, instead of reversing the sorted result, keeps equal rows in archive
      // order under `reverse` too.
      const int c = reverse ? CompareBy(key, b, a) : CompareBy(key, a, b);
      if (c != 0) return c < 0;
    }
    return false;
  });
  // With no keys all rows are equal and the sort moves nothing, so reversed archive order needs
  // this step.
  if (reverse && keys.empty()) std::reverse(rows.begin(), rows.end());

  std::string out;
  out.reserve(listing.size());
  for (size_t i = 0; i < first; ++i) out += lines[i];
  for (const Row& row : rows) out += row.line;
  for (size_t i = last; i < lines.size(); ++i) out += lines[i];
  return out;
}

}  // namespace archivers
