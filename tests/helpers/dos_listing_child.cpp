// The second process of the alias agreement tests: writes what it lists of a directory.
// Usage: dos_listing_child HOST_DIR OUT_FILE [STORE_DIR [PREFIX COUNT]]
// With a store folder, the aliases kept there are used; with a prefix, it makes COUNT
// files "PREFIX N.txt" in HOST_DIR one by one and writes the listing after each, an
// empty line after every listing.
#include <fstream>
#include <string>

#include "host/alias_store_file.h"
#include "support/dos_listing.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4 && argc != 6) return 2;
  std::ofstream out(argv[2], std::ios::binary);
  if (argc == 3) {
    out << dostest::Listing(argv[1]);
  } else {
    host::AliasStoreFile store(argv[3]);
    int count = argc == 6 ? std::stoi(argv[5]) : 0;
    for (int i = 0; i < count; ++i) {
      std::ofstream(std::string(argv[1]) + "/" + argv[4] + " " + std::to_string(i) + ".txt");
      out << dostest::Listing(argv[1], &store) << "\n";
    }
    if (count == 0) out << dostest::Listing(argv[1], &store);
  }
  out.close();
  return out ? 0 : 1;
}
