// The short names of a directory of arbitrary host names. Each entry must get an 8.3 name
// no other entry has (in any case), be found again by its own name and by its short name,
// and keep the same short name whatever order the host listed the directory in.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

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
  return 0;
}
