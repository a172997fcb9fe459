// Which entries unzip -t's lines call damaged, for the repair's count.
#include <gtest/gtest.h>

#include <string>

#include "archivers/repair/tested_entries.h"

namespace {

using archivers::DamagedEntries;

TEST(DamagedEntries, OneLinePerEntryInDirectoryOrder) {
  const std::string out =
      "Archive:  x.zip\n"
      "a comment\n"
      "    testing: docs/                    OK\n"
      "    testing: docs/second.txt          bad CRC b3cf7071  (should be 8dc4565d)\n"
      "    testing: noise OK.bin             \n"
      "  error:  invalid compressed data to inflate\n"
      "    testing: last.txt                 OK\r\n"
      "At least one error was detected in x.zip.\n";
  EXPECT_EQ(DamagedEntries(out, 4), (std::vector<size_t>{1, 2}));
  // A line too many or too few: the output does not say which entry is which.
  EXPECT_EQ(DamagedEntries(out, 3), std::nullopt);
  EXPECT_EQ(DamagedEntries(out, 5), std::nullopt);
  EXPECT_EQ(DamagedEntries("No errors detected in compressed data of x.zip.\n", 0),
            std::vector<size_t>{});
}

}  // namespace
