#include "pc/dos_alias_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "pc/dos_name_sort.h"
#include "pc/ascii.h"
#include "pc/dos_names.h"

namespace pc {

struct AliasTable::Naming {
  // Entries that keep their own 8.3 name or a kept alias, in order of that name: no new
  // alias may take one.
  std::vector<uint32_t> real;
  // The next N to try per (cut base, extension, digits of N).
  std::unordered_map<std::string, uint32_t> next;
  uint32_t* counter = nullptr;  // next[lastKey]: names of one stem mostly come together
  std::string key, lastKey, alias;
  AliasStem stem, previous;
  size_t previousDigits = 1;
};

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

int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    auto x = static_cast<unsigned char>(UpperAscii(*a));
    auto y = static_cast<unsigned char>(UpperAscii(*b));
    if (x != y || x == 0) return x == y ? 0 : (x < y ? -1 : 1);
  }
}

uint32_t FirstWithDigits(size_t digits) {
  uint32_t n = 1;
  for (size_t i = 1; i < digits; ++i) n *= 10;
  return n;
}

// Whether alias is the form NumberedAlias gives the stem for some number.
bool IsNumberedAliasOf(const AliasStem& stem, std::string_view alias, std::string& scratch) {
  std::string_view name = alias.substr(0, alias.find('.'));
  size_t tilde = name.rfind('~');
  if (tilde == std::string_view::npos || tilde + 1 == name.size() || name[tilde + 1] == '0')
    return false;
  uint32_t n = 0;
  for (char c : name.substr(tilde + 1)) {
    if (c < '0' || c > '9' || n > 9999999) return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  NumberedAlias(stem, n, scratch);
  return scratch == alias;
}

HostListing FilesNamed(const std::vector<std::string>& hostNames) {
  HostListing listing;
  size_t bytes = 0;
  for (const std::string& n : hostNames) bytes += n.size() + 1;
  listing.names.reserve(bytes);
  listing.directory.reserve(hostNames.size());
  for (const std::string& n : hostNames) listing.Add(n, false);
  return listing;
}

}  // namespace

AliasTable::AliasTable(const std::vector<std::string>& hostNames)
    : AliasTable(FilesNamed(hostNames)) {}

AliasTable::~AliasTable() = default;

AliasTable::AliasTable(HostListing listing, const KeptAliases* kept)
    : names_(std::move(listing.names)) {
  // Offsets grow with the listing's order, so those of the directories come sorted.
  std::vector<uint32_t> directories;
  start_.reserve(listing.size());
  for (size_t at = 0, i = 0; at < names_.size(); at = names_.find('\0', at) + 1, ++i) {
    start_.push_back(static_cast<uint32_t>(at));
    if (listing.directory[i]) directories.push_back(static_cast<uint32_t>(at));
  }
  listing = {};
  SortNames(names_.data(), start_);
  directory_.assign(start_.size(), false);
  if (!directories.empty())
    for (uint32_t i = 0; i < size(); ++i)
      directory_[i] = std::binary_search(directories.begin(), directories.end(), start_[i]);
  directories = {};
  dos_.assign(start_.size(), ShortName{});
  naming_ = std::make_unique<Naming>();
  KeepRealNames();
  if (kept && !kept->empty()) KeepAliases(*kept);
}

// The names that already are 8.3 names keep them, the first of a case-insensitive group
// only, so that no alias can take a real name that sorts later: this much is known of
// every entry before any is named.
void AliasTable::KeepRealNames() {
  std::vector<uint32_t>& real = naming_->real;
  for (uint32_t i = 0; i < size(); ++i) {
    std::string_view host = HostName(i);
    if (!IsShortName(host)) continue;
    for (size_t k = 0; k < host.size(); ++k) dos_[i][k] = UpperAscii(host[k]);
    real.push_back(i);
  }
  auto byName = [this](uint32_t a, uint32_t b) {
    int c = std::memcmp(dos_[a].data(), dos_[b].data(), sizeof(ShortName));
    return c != 0 ? c < 0 : a < b;
  };
  std::sort(real.begin(), real.end(), byName);
  size_t kept = 0;
  for (uint32_t i : real) {
    if (kept > 0 && dos_[real[kept - 1]] == dos_[i]) {
      dos_[i] = ShortName{};  // named later like any long name
      continue;
    }
    real[kept++] = i;
  }
  real.resize(kept);
  real.shrink_to_fit();
}

// A kept alias that no longer fits its name (a name the rule would cut otherwise, a
// number out of range, a hand-edited store) or that a real name or an earlier kept alias
// took is dropped, and its name is numbered afresh.
void AliasTable::KeepAliases(const KeptAliases& kept) {
  std::vector<std::pair<uint32_t, std::string_view>> fits;
  AliasStem stem;
  std::string scratch;
  for (const auto& [host, alias] : kept) {
    if (alias.empty() || alias.size() > sizeof(ShortName)) continue;
    uint32_t i = FindHostName(host);
    if (i == kNone) continue;
    AliasStemOf(host, stem);
    if (IsNumberedAliasOf(stem, alias, scratch) && !IsRealName(alias)) fits.emplace_back(i, alias);
  }
  std::vector<uint32_t> keep, unreal;
  for (const auto& [i, alias] : fits) {
    // An 8.3 name that took an alias beside one of another case keeps it when that one goes.
    if (dos_[i][0] != '\0') unreal.push_back(i);
    dos_[i] = ShortName{};
    std::memcpy(dos_[i].data(), alias.data(), alias.size());
    keep.push_back(i);
  }
  if (keep.empty()) return;
  std::vector<uint32_t>& real = naming_->real;
  if (!unreal.empty()) {
    std::sort(unreal.begin(), unreal.end());
    std::erase_if(real,
                  [&](uint32_t i) { return std::binary_search(unreal.begin(), unreal.end(), i); });
  }
  auto byName = [this](uint32_t a, uint32_t b) {
    int c = std::memcmp(dos_[a].data(), dos_[b].data(), sizeof(ShortName));
    return c != 0 ? c < 0 : a < b;
  };
  std::sort(keep.begin(), keep.end(), byName);
  size_t count = 0;
  for (uint32_t i : keep) {
    if (count > 0 && dos_[keep[count - 1]] == dos_[i]) {
      dos_[i] = ShortName{};
      continue;
    }
    keep[count++] = i;
  }
  keep.resize(count);
  // From here on a kept alias is in the way of the numbering as a real name is.
  size_t middle = real.size();
  real.insert(real.end(), keep.begin(), keep.end());
  std::inplace_merge(real.begin(), real.begin() + static_cast<ptrdiff_t>(middle), real.end(),
                     byName);
}

bool AliasTable::IsRealName(std::string_view upper) const {
  const std::vector<uint32_t>& real = naming_->real;
  if (real.empty()) return false;
  ShortName want{};
  std::memcpy(want.data(), upper.data(), std::min(upper.size(), want.size()));
  auto it = std::lower_bound(real.begin(), real.end(), want, [this](uint32_t i, const ShortName& v) {
    return std::memcmp(dos_[i].data(), v.data(), sizeof(ShortName)) < 0;
  });
  return it != real.end() && dos_[*it] == want;
}

// Every name without an 8.3 name of its own gets the smallest free ~N, in byte order. A
// counter per (cut base, extension, digits of N) makes that O(1) per name: an alias string
// tells its base, number and extension apart, so only names with the same key can compete
// for it, and they are numbered in order; only real names have to be stepped over.
void AliasTable::NameUpTo(uint32_t end) const {
  Naming& s = *naming_;
  for (; named_ < end; ++named_) {
    ShortName& dos = dos_[named_];
    if (dos[0] != '\0') continue;  // a real name
    AliasStemOf(HostName(named_), s.stem);
    // A count of digits that one name of a stem used up stays used up for the next.
    size_t digits = s.stem.base == s.previous.base && s.stem.ext == s.previous.ext
                        ? s.previousDigits
                        : 1;
    for (; digits <= 7; ++digits) {
      size_t cut = std::min(s.stem.base.size(), 7 - digits);
      s.key.assign(s.stem.base, 0, cut);
      s.key += '.';
      s.key += s.stem.ext;
      s.key += '#';
      s.key += static_cast<char>('0' + digits);
      if (!s.counter || s.key != s.lastKey) {
        s.counter = &s.next.try_emplace(s.key, FirstWithDigits(digits)).first->second;
        s.lastKey = s.key;
      }
      uint32_t limit = FirstWithDigits(digits + 1);
      s.alias.clear();
      while (*s.counter < limit) {
        NumberedAlias(s.stem, (*s.counter)++, s.alias);
        if (!IsRealName(s.alias)) break;
        s.alias.clear();
      }
      if (!s.alias.empty()) {
        std::memcpy(dos.data(), s.alias.data(), s.alias.size());
        break;
      }
    }
    std::swap(s.previous, s.stem);
    s.previousDigits = std::min<size_t>(digits, 7);
  }
  if (named_ == size()) naming_.reset();
}

const std::vector<uint32_t>& AliasTable::ByDos() const {
  if (byDosBuilt_) return byDos_;
  byDosBuilt_ = true;
  if (naming_) NameUpTo(size());
  byDos_.reserve(size());
  for (uint32_t i = 0; i < size(); ++i)
    if (dos_[i][0] != '\0') byDos_.push_back(i);
  // NUL padding sorts the fixed arrays as the names themselves would sort.
  std::sort(byDos_.begin(), byDos_.end(), [this](uint32_t a, uint32_t b) {
    return std::memcmp(dos_[a].data(), dos_[b].data(), sizeof(ShortName)) < 0;
  });
  return byDos_;
}

const std::vector<uint32_t>& AliasTable::ByFolded() const {
  if (byFoldedBuilt_) return byFolded_;
  byFoldedBuilt_ = true;
  byFolded_.resize(size());
  for (uint32_t i = 0; i < size(); ++i) byFolded_[i] = i;
  // Equal folded names stay in byte order, so the first of them is found. Names of one
  // case are in folded order already, which one pass tells.
  const char* names = names_.data();
  auto folded = [this, names](uint32_t a, uint32_t b) {
    int c = CompareFolded(names + start_[a], names + start_[b]);
    return c != 0 ? c < 0 : a < b;
  };
  if (!std::is_sorted(byFolded_.begin(), byFolded_.end(), folded))
    std::sort(byFolded_.begin(), byFolded_.end(), folded);
  return byFolded_;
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
  const std::vector<uint32_t>& byDos = ByDos();
  auto it = std::lower_bound(byDos.begin(), byDos.end(), want,
                             [this](uint32_t i, const ShortName& v) { return dos_[i] < v; });
  return it != byDos.end() && dos_[*it] == want ? *it : kNone;
}

uint32_t AliasTable::FindFolded(std::string_view given) const {
  const std::vector<uint32_t>& byFolded = ByFolded();
  auto it = std::lower_bound(
      byFolded.begin(), byFolded.end(), given,
      [this](uint32_t i, std::string_view v) { return CompareFolded(HostName(i), v) < 0; });
  return it != byFolded.end() && CompareFolded(HostName(*it), given) == 0 ? *it : kNone;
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

KeptAliases AliasTable::Aliases() const {
  if (naming_) NameUpTo(size());
  KeptAliases out;
  for (uint32_t i = 0; i < size(); ++i) {
    std::string_view dos = DosName(i), host = HostName(i);
    if (dos.empty() || (host.size() == dos.size() && IsShortName(host) && UpperAscii(host) == dos))
      continue;
    out.emplace_back(host, dos);
  }
  return out;
}

size_t AliasTable::MemoryBytes() const {
  size_t naming = naming_ ? sizeof(Naming) + naming_->real.capacity() * sizeof(uint32_t) : 0;
  return sizeof(*this) + names_.capacity() + start_.capacity() * sizeof(uint32_t) +
         directory_.capacity() / 8 + dos_.capacity() * sizeof(ShortName) +
         byDos_.capacity() * sizeof(uint32_t) + byFolded_.capacity() * sizeof(uint32_t) + naming;
}

}  // namespace pc
