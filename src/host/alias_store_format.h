#pragma once
// The bytes of the alias store file, apart from where the file is and who may write it.
//
//   velmore aliases 1\n
//   writes N\n
//   then per directory: dir DEVICE INODE BORN USED COUNT\n PATH \0
//                       COUNT times NAME / ALIAS \0, then \n
//
// Host names hold neither '/' nor NUL, and a path no NUL, so nothing needs quoting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/alias_store.h"

namespace host {

struct StoredDirectory {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t bornNs = 0;  // the directory's birth time; 0 where the file system keeps none
  uint64_t used = 0;   // the store's write count when the directory's aliases last changed
  std::string path;    // where it was then
  pc::KeptAliases aliases;
};

struct StoredAliases {
  uint64_t writes = 0;
  std::vector<StoredDirectory> dirs;
};

std::string FormatAliasStore(const StoredAliases& store);
// False for anything but a whole store file; out then holds the directories read whole
// before the fault.
bool ParseAliasStore(std::string_view text, StoredAliases& out);
// Drops the directories changed longest ago until at most maxDirs directories with at most
// maxNames aliases in all are left.
void BoundAliasStore(StoredAliases& store, size_t maxDirs, size_t maxNames);

}  // namespace host
