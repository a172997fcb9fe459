#pragma once
// Alias tables of the directories DOS looked into, kept while each directory's stamp stays
// the same, so resolving C:\X\Y\FILE costs one stamp per directory and no listing. With a
// store, every listing is named with the aliases kept for it and leaves its own there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc/alias_store.h"
#include "pc/dos_alias_table.h"
#include "pc/host_files.h"

namespace pc {

class DirCache {
 public:
  static constexpr size_t kDefaultCapacity = 32;

  explicit DirCache(HostFiles& files, AliasStore* store = nullptr,
                    size_t capacity = kDefaultCapacity)
      : files_(files), store_(store), capacity_(capacity) {}

  // The table of a host directory, listed again when the directory changed. What DOS
  // cannot see is not listed, so it takes no alias.
  DosError Get(const std::string& dir, std::shared_ptr<const AliasTable>& out);
  // The table last built for dir, without looking at the directory (null if none).
  std::shared_ptr<const AliasTable> CachedTable(const std::string& dir) const;

 private:
  struct Slot {
    DirStamp stamp;
    std::shared_ptr<const AliasTable> table;
    uint64_t lastUse = 0;
  };
  void StoreEvictingOldest(const std::string& dir, Slot slot);

  HostFiles& files_;
  AliasStore* store_;
  size_t capacity_;
  uint64_t uses_ = 0;
  uint64_t generations_ = 0;
  std::unordered_map<std::string, Slot> slots_;
};

}  // namespace pc
