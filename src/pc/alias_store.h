#pragma once
// Where the aliases of long names are kept between listings and between processes, so that
// a name keeps its alias for as long as it exists, as a FAT volume keeps its short names.
// The PC only asks; where and how they are kept is the host's.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pc {

// (host name, alias) of every entry of one directory that is seen under an alias, in byte
// order of the host names.
using KeptAliases = std::vector<std::pair<std::string, std::string>>;

class AliasStore {
 public:
  virtual ~AliasStore() = default;
  // Runs settle with the aliases kept for a host directory (empty for one seen the first
  // time) while no other process can settle any: settle lists the directory, names its
  // entries with them and leaves in kept every alias the directory has now, which is then
  // kept in their place (kept left as it was: nothing changes). A store that cannot be used keeps
  // them in memory; it never fails the listing.
  virtual void Settle(const std::string& dir,
                      const std::function<void(KeptAliases& kept)>& settle) = 0;
};

}  // namespace pc
