/*
 * Turns the stored directories and their aliases into the text of the store and back, and cuts the
 * list down to given limits. FormatAliasStore writes the fields in the order ParseDirectory reads
 * them, so a change to one needs the same change in the other. Parsing works on one string_view
 * that Take shortens from the front, and it stops at the first record that breaks a rule.
 */
#include "host/alias_store_format.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace host {

namespace {

constexpr std::string_view kHeader = "velmore aliases 1\n";

// Reads what comes before the next stop character and steps over it.
bool Take(std::string_view& in, char stop, std::string_view& out) {
  size_t at = in.find(stop);
  if (at == std::string_view::npos) return false;
  out = in.substr(0, at);
  in.remove_prefix(at + 1);
  return true;
}

template <typename T>
bool Number(std::string_view& in, char stop, T& out) {
  std::string_view text;
  // The whole field must be a number that fits T: an empty field, 12x or an overflowing value
  // fails.
  if (!Take(in, stop, text) || text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseDirectory(std::string_view& in, StoredDirectory& d) {
  // A record with one alias reads: dir 5 77 0 3 1, newline, /home/a, NUL,
  // LongName.text/LONGNA~1.TEX, NUL, newline.
  std::string_view word, path;
  size_t count = 0;
  if (!Take(in, ' ', word) || word != "dir" || !Number(in, ' ', d.device) ||
      !Number(in, ' ', d.inode) || !Number(in, ' ', d.bornNs) || !Number(in, ' ', d.used) ||
      !Number(in, '\n', count) || !Take(in, '\0', path) || path.empty() || path[0] != '/')
    return false;
  d.path = path;
  // Each alias costs at least four bytes, so a count larger than the rest is a lie.
  if (count > in.size() / 4) return false;
  d.aliases.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string_view name, alias;
    // Take looks for the slash across NUL bytes, so a NUL in the name means the slash belonged to
    // a later item. Twelve characters are a full 8.3 name: 8, the dot and 3.
    if (!Take(in, '/', name) || !Take(in, '\0', alias) || name.empty() || alias.empty() ||
        alias.size() > 12 || name.find('\0') != std::string_view::npos)
      return false;
    // Kept in byte order of the names, each once, as a table gives them.
    if (!d.aliases.empty() && d.aliases.back().first >= name) return false;
    d.aliases.emplace_back(name, alias);
  }
  return !in.empty() && in[0] == '\n' && (in.remove_prefix(1), true);
}

}  // namespace

std::string FormatAliasStore(const StoredAliases& store) {
  std::string out(kHeader);
  out += "writes " + std::to_string(store.writes) + "\n";
  for (const StoredDirectory& d : store.dirs) {
    out += "dir " + std::to_string(d.device) + " " + std::to_string(d.inode) + " " +
           std::to_string(d.bornNs) + " " + std::to_string(d.used) + " " +
           std::to_string(d.aliases.size()) + "\n";
    out += d.path;
    out += '\0';
    for (const auto& [name, alias] : d.aliases) {
      out += name;
      out += '/';
      out += alias;
      out += '\0';
    }
    out += '\n';
  }
  return out;
}

bool ParseAliasStore(std::string_view in, StoredAliases& out) {
  out = {};
  if (in.substr(0, kHeader.size()) != kHeader) return false;
  in.remove_prefix(kHeader.size());
  std::string_view word;
  if (!Take(in, ' ', word) || word != "writes" || !Number(in, '\n', out.writes)) return false;
  while (!in.empty()) {
    StoredDirectory d;
    // d joins the list only when its record is complete, so a fault leaves no half-read directory
    // in out.
    if (!ParseDirectory(in, d)) return false;
    out.dirs.push_back(std::move(d));
  }
  return true;
}

void BoundAliasStore(StoredAliases& store, size_t maxDirs, size_t maxNames) {
  size_t names = 0;
  for (const StoredDirectory& d : store.dirs) names += d.aliases.size();
  if (store.dirs.size() <= maxDirs && names <= maxNames) return;
  std::vector<size_t> order(store.dirs.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return store.dirs[a].used > store.dirs[b].used; });
  std::vector<bool> keep(store.dirs.size(), false);
  size_t dirs = 0;
  names = 0;
  for (size_t i : order) {
    size_t n = store.dirs[i].aliases.size();
    // An entry that does not fit is passed over, and older, smaller ones may still fit: with
    // maxNames 10 and sizes 6, 7, 3 from newest to oldest, 6 and 3 stay.
    if (dirs == maxDirs || names + n > maxNames) continue;
    keep[i] = true;
    ++dirs;
    names += n;
  }
  // The survivors close up in their stored order, not in order of use.
  size_t at = 0;
  for (size_t i = 0; i < store.dirs.size(); ++i)
    if (keep[i]) {
      if (at != i) store.dirs[at] = std::move(store.dirs[i]);
      ++at;
    }
  store.dirs.resize(at);
}

}  // namespace host
