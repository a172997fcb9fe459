#pragma once
// velmore's per-user folder made ready at start: the folder itself (a drive of its own
// unless VELMORE_DRIVES is set) and the store of kept aliases in it. Neither failing stops
// velmore: the notes say once what it does without them.
#include <memory>
#include <string>
#include <vector>

#include "host/alias_store_file.h"

namespace host {

struct OwnFolder {
  std::string path;  // links resolved; empty when it could not be made
  std::unique_ptr<AliasStoreFile> aliases;
  std::vector<std::string> notes;
};

OwnFolder PrepareOwnFolder();

}  // namespace host
