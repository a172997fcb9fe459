#include "pc/dos_alias_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "pc/dos_names.h"

namespace pc {

namespace {

// Byte order of the upper-cased names, without building them.
int CompareFolded(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(UpperAscii(a[i]));
    auto y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

uint32_t FirstWithDigits(size_t digits) {
  uint32_t n = 1;
  for (size_t i = 1; i < digits; ++i) n *= 10;
  return n;
}

}  // namespace

AliasTable::AliasTable(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  hostNames.erase(std::unique(hostNames.begin(), hostNames.end()), hostNames.end());
  size_t total = 0;
  for (const std::string& n : hostNames) total += n.size();
  names_.reserve(total);
  start_.reserve(hostNames.size() + 1);
  for (std::string& n : hostNames) {
    start_.push_back(static_cast<uint32_t>(names_.size()));
    names_ += n;
    std::string().swap(n);
  }
  start_.push_back(static_cast<uint32_t>(names_.size()));
  hostNames = {};
  dos_.assign(start_.size() - 1, ShortName{});
  AssignNames();

  byDos_.reserve(dos_.size());
  for (uint32_t i = 0; i < size(); ++i)
    if (dos_[i][0] != '\0') byDos_.push_back(i);
  // NUL padding sorts the fixed arrays as the names themselves would sort.
  std::sort(byDos_.begin(), byDos_.end(),
            [this](uint32_t a, uint32_t b) { return dos_[a] < dos_[b]; });

  byFolded_.resize(dos_.size());
  for (uint32_t i = 0; i < size(); ++i) byFolded_[i] = i;
  // Equal folded names stay in byte order, so the first of them is found. Names of one
  // case are in folded order already, which one pass tells.
  auto folded = [this](uint32_t a, uint32_t b) {
    int c = CompareFolded(HostName(a), HostName(b));
    return c != 0 ? c < 0 : a < b;
  };
  if (!std::is_sorted(byFolded_.begin(), byFolded_.end(), folded))
    std::sort(byFolded_.begin(), byFolded_.end(), folded);
}

std::string_view AliasTable::DosName(uint32_t i) const {
  const ShortName& s = dos_[i];
  return std::string_view(s.data(),
                          static_cast<size_t>(std::find(s.begin(), s.end(), '\0') - s.begin()));
}

// Two passes over the names in byte order. First the names that already are 8.3 names
// keep them (the first of a case-insensitive group only), so that no alias can take a real
// name that sorts later. Then every other name gets the smallest free ~N. A counter per
// (cut base, extension, digits of N) makes that O(1) per name: an alias string tells its
// base, number and extension apart, so only names with the same key can compete for it,
// and they are numbered in order; only real names have to be stepped over.
void AliasTable::AssignNames() {
  std::unordered_set<std::string_view> taken;
  taken.reserve(dos_.size());
  auto store = [this](uint32_t i, std::string_view name) {
    std::memcpy(dos_[i].data(), name.data(), name.size());
    return std::string_view(dos_[i].data(), name.size());
  };
  std::vector<uint32_t> needAlias;
  for (uint32_t i = 0; i < size(); ++i) {
    std::string_view host = HostName(i);
    if (IsShortName(host) && taken.insert(store(i, UpperAscii(host))).second) continue;
    dos_[i] = ShortName{};
    needAlias.push_back(i);
  }
  std::unordered_map<std::string, uint32_t> next;
  std::string key, alias;
  AliasStem previous;
  size_t previousDigits = 1;
  for (uint32_t i : needAlias) {
    AliasStem stem = AliasStemOf(HostName(i));
    // Names of one stem sit together in byte order; a count of digits that one of them
    // used up stays used up for the next.
    size_t digits = stem.base == previous.base && stem.ext == previous.ext ? previousDigits : 1;
    for (; digits <= 7; ++digits) {
      size_t cut = std::min(stem.base.size(), 7 - digits);
      key.assign(stem.base, 0, cut);
      key += '.';
      key += stem.ext;
      key += '#';
      key += static_cast<char>('0' + digits);
      uint32_t& n = next.try_emplace(key, FirstWithDigits(digits)).first->second;
      uint32_t limit = FirstWithDigits(digits + 1);
      alias.clear();
      while (n < limit) {
        alias = NumberedAlias(stem, n++);
        if (!taken.count(alias)) break;
        alias.clear();
      }
      if (!alias.empty()) {
        taken.insert(store(i, alias));
        break;
      }
    }
    previous = std::move(stem);
    previousDigits = std::min<size_t>(digits, 7);
  }
}

uint32_t AliasTable::FindHostName(std::string_view hostName) const {
  uint32_t lo = After(hostName);
  if (lo > 0 && HostName(lo - 1) == hostName) return lo - 1;
  return kNone;
}

uint32_t AliasTable::After(std::string_view hostName) const {
  uint32_t lo = 0, hi = size();
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (HostName(mid) <= hostName)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

uint32_t AliasTable::FindDosName(std::string_view upper) const {
  if (upper.empty() || upper.size() > 12) return kNone;
  ShortName want{};
  std::memcpy(want.data(), upper.data(), upper.size());
  auto it = std::lower_bound(byDos_.begin(), byDos_.end(), want,
                             [this](uint32_t i, const ShortName& v) { return dos_[i] < v; });
  return it != byDos_.end() && dos_[*it] == want ? *it : kNone;
}

uint32_t AliasTable::FindFolded(std::string_view given) const {
  auto it = std::lower_bound(
      byFolded_.begin(), byFolded_.end(), given,
      [this](uint32_t i, std::string_view v) { return CompareFolded(HostName(i), v) < 0; });
  return it != byFolded_.end() && CompareFolded(HostName(*it), given) == 0 ? *it : kNone;
}

uint32_t AliasTable::Find(std::string_view given) const {
  if (uint32_t i = FindHostName(given); i != kNone) return i;
  if (given.size() <= 13) {
    std::string upper = UpperAscii(given);
    // "NAME." is how DOS writes a name without an extension.
    if (upper.size() > 1 && upper.back() == '.') upper.pop_back();
    if (upper.size() <= 12)
      if (uint32_t i = FindDosName(upper); i != kNone) return i;
  }
  return FindFolded(given);
}

size_t AliasTable::MemoryBytes() const {
  return sizeof(*this) + names_.capacity() + start_.capacity() * sizeof(uint32_t) +
         dos_.capacity() * sizeof(ShortName) + byDos_.capacity() * sizeof(uint32_t) +
         byFolded_.capacity() * sizeof(uint32_t);
}

}  // namespace pc
