#include "pc/dos_dir_cache.h"

#include <utility>

namespace pc {

DosError DirCache::Get(const std::string& dir, std::shared_ptr<const AliasTable>& out) {
  DirStamp stamp;
  DosError e = files_.Stamp(dir, stamp);
  auto it = slots_.find(dir);
  if (e != DosError::None) {
    if (it != slots_.end()) slots_.erase(it);
    return e;
  }
  if (it != slots_.end() && it->second.stamp.settled && it->second.stamp == stamp) {
    it->second.lastUse = ++uses_;
    out = it->second.table;
    return DosError::None;
  }
  // With a store, the directory is listed while the store is held: a listing taken before
  // another process named a newer entry would otherwise drop that entry's alias.
  std::shared_ptr<AliasTable> table;
  auto listAndName = [&](const KeptAliases* kept) {
    HostListing listing;
    e = files_.List(dir, listing);
    if (e == DosError::None) table = std::make_shared<AliasTable>(std::move(listing), kept);
  };
  if (store_) {
    store_->Settle(dir, [&](KeptAliases& kept) {
      listAndName(&kept);
      if (table) kept = table->Aliases();
    });
  } else {
    listAndName(nullptr);
  }
  if (e != DosError::None || !table) {
    if (it != slots_.end()) slots_.erase(it);
    return e != DosError::None ? e : DosError::PathNotFound;
  }
  table->generation = ++generations_;
  out = table;
  // An unsettled stamp is kept too: a search goes on in the table it began in, while the
  // next Get lists the directory again.
  StoreEvictingOldest(dir, Slot{stamp, std::move(table), ++uses_});
  return DosError::None;
}

std::shared_ptr<const AliasTable> DirCache::CachedTable(const std::string& dir) const {
  auto it = slots_.find(dir);
  return it == slots_.end() ? nullptr : it->second.table;
}

void DirCache::StoreEvictingOldest(const std::string& dir, Slot slot) {
  if (auto it = slots_.find(dir); it != slots_.end()) {
    it->second = std::move(slot);
    return;
  }
  if (capacity_ == 0) return;
  if (slots_.size() >= capacity_) {
    auto oldest = slots_.begin();
    for (auto it = slots_.begin(); it != slots_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    slots_.erase(oldest);
  }
  slots_.emplace(dir, std::move(slot));
}

}  // namespace pc
