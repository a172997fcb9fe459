// The short names of a directory of arbitrary host names. Each entry must get an 8.3 name
// no other entry has (in any case), be found again by its own name and by its short name,
// and keep the same short name whatever order the host listed the directory in. Then the
// directory changes, one name coming or going at a time, its aliases kept between the
// steps as velmore keeps them, and every other step read back from the store's bytes as
// another process reads them: a name that stays keeps its alias.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/alias_store_format.h"
#include "pc/ascii.h"
#include "pc/dos_alias_table.h"
#include "pc/dos_names.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::map<std::string, std::string> ShortNames(const pc::AliasTable& t) {
  std::map<std::string, std::string> out;
  for (uint32_t i = 0; i < t.size(); ++i) out[std::string(t.HostName(i))] = t.DosName(i);
  return out;
}

void CheckSound(const pc::AliasTable& t) {
  std::set<std::string> shortNames;
  for (uint32_t i = 0; i < t.size(); ++i) {
    const std::string dos(t.DosName(i));
    Check(pc::IsShortName(dos) && dos == pc::UpperAscii(dos));
    Check(shortNames.insert(dos).second);
  }
}

// What another process reads of the kept aliases of one directory.
pc::KeptAliases ThroughTheStore(const pc::KeptAliases& kept) {
  host::StoredAliases store;
  store.dirs.push_back({1, 2, 3, 4, "/dir", kept});
  host::StoredAliases back;
  Check(host::ParseAliasStore(host::FormatAliasStore(store), back));
  Check(back.dirs.size() == 1);
  return back.dirs[0].aliases;
}

// The first half of the names is there at first; each later name comes, or sends away a
// name that is there, as its first byte says.
void CheckAliasesStay(const std::vector<std::string>& names) {
  const size_t half = names.size() / 2;
  std::vector<std::string> present(names.begin(), names.begin() + static_cast<ptrdiff_t>(half));
  pc::KeptAliases kept;
  std::map<std::string, std::string> before;
  for (size_t step = half; step <= names.size(); ++step) {
    if (step > half) {
      const std::string& name = names[step - 1];
      const auto byte = static_cast<unsigned char>(name[0]);
      if (byte % 3 == 0 && !present.empty())
        present.erase(present.begin() + static_cast<ptrdiff_t>(byte % present.size()));
      else
        present.push_back(name);
    }
    pc::HostListing listing;
    for (const std::string& n : present) listing.Add(n, false);
    const pc::AliasTable table(std::move(listing), &kept);
    CheckSound(table);
    std::map<std::string, std::string> now = ShortNames(table);
    // A name that is itself an 8.3 name is seen under it: one spelt as another name's
    // alias, or as an 8.3 name there in another case, takes it over.
    std::multimap<std::string, std::string> real;  // upper-cased 8.3 name -> host name
    for (const std::string& n : present)
      if (pc::IsShortName(n)) real.emplace(pc::UpperAscii(n), n);
    auto takenOver = [&](const std::string& alias, const std::string& host) {
      auto [from, to] = real.equal_range(alias);
      for (auto it = from; it != to; ++it)
        if (it->second != host) return true;
      return false;
    };
    for (const auto& [host, dos] : now)
      if (auto it = before.find(host); it != before.end())
        Check(it->second == dos || takenOver(it->second, host));
    before = std::move(now);
    kept = table.Aliases();
    if (step % 2 == 1) kept = ThroughTheStore(kept);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<std::string> names;
  std::set<std::string> distinct;
  while (in.remaining_bytes() > 0 && names.size() < 200) {
    std::string name = in.ConsumeRandomLengthString(40);
    // A host directory holds each name once, never "." or "..", never a '/' or a NUL.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\0", 2)) != std::string::npos ||
        !distinct.insert(name).second)
      continue;
    names.push_back(name);
  }

  const pc::AliasTable table(names);
  Check(table.size() == names.size());
  std::set<std::string> shortNames;
  for (uint32_t i = 0; i < table.size(); ++i) {
    const std::string dos(table.DosName(i));
    Check(pc::IsShortName(dos));
    Check(dos == pc::UpperAscii(dos));
    Check(shortNames.insert(dos).second);
    Check(table.Find(table.HostName(i)) == i);
    Check(table.FindHostName(table.HostName(i)) == i);
  }
  // A short name finds its entry, unless another entry's host name is spelt exactly so.
  for (uint32_t i = 0; i < table.size(); ++i) {
    const uint32_t found = table.Find(table.DosName(i));
    Check(found == i || table.HostName(found) == table.DosName(i));
  }

  std::vector<std::string> reversed(names.rbegin(), names.rend());
  Check(ShortNames(pc::AliasTable(reversed)) == ShortNames(table));

  CheckAliasesStay(names);
  return 0;
}
