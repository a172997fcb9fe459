#pragma once
// What one process sees of a host directory through the DOS layer.
#include <string>

namespace dostest {

// "DOSNAME\thostname\n" for every entry of a host directory, in the order found.
std::string Listing(const std::string& hostDir);

}  // namespace dostest
