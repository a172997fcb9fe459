#pragma once
// What one process sees of a host directory through the DOS layer.
#include <string>

#include "pc/alias_store.h"

namespace dostest {

// "DOSNAME\thostname\n" for every entry of a host directory, in the order found; with a
// store, under the aliases kept there.
std::string Listing(const std::string& hostDir, pc::AliasStore* aliases = nullptr);

}  // namespace dostest
