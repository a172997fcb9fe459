// Byte order of names held back to back, against the order of std::string.
#include "pc/dos_name_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(DosNameSort, OrdersBytesAsStringsDoAndDropsRepeats) {
  std::mt19937 rng(2026);
  // Few letters, so that names repeat and begin one another; bytes above 7Fh must sort
  // after the others, as unsigned bytes.
  const char letters[] = {'a', 'b', ' ', '.', '\x01', '\x7f', '\x80', '\xff'};
  for (int round = 0; round < 20; ++round) {
    std::string names;
    std::vector<uint32_t> offsets;
    std::set<std::string> expected;
    for (int i = 0; i < 400; ++i) {
      // A long shared beginning, and ends on both sides of every 4-byte step.
      std::string name(rng() % 10, 'p');
      for (size_t k = 1 + rng() % 9; k > 0; --k) name += letters[rng() % sizeof letters];
      offsets.push_back(static_cast<uint32_t>(names.size()));
      names += name;
      names += '\0';
      expected.insert(name);
    }
    pc::SortNames(names.data(), offsets);
    std::vector<std::string> got;
    for (uint32_t at : offsets) got.emplace_back(names.data() + at);
    ASSERT_EQ(got, std::vector<std::string>(expected.begin(), expected.end())) << round;
  }
}

}  // namespace
