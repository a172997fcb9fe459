// The second process of the alias agreement test: writes what it lists of a directory.
// Usage: dos_listing_child HOST_DIR OUT_FILE
#include <fstream>

#include "support/dos_listing.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ofstream out(argv[2], std::ios::binary);
  out << dostest::Listing(argv[1]);
  out.close();
  return out ? 0 : 1;
}
