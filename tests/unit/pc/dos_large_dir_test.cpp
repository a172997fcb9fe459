// A directory of 100,000 names whose aliases all collide: the table must stay
// O(n log n) to build and close to the size of the names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "pc/dos_alias_table.h"
#include "pc/dos_names.h"

namespace {

TEST(DosLargeDirectory, BuildsQuicklyAndSmall) {
  constexpr uint32_t kCount = 100000;
  std::vector<std::string> names;
  size_t nameBytes = 0;
  for (uint32_t i = 0; i < kCount; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "photo_%06u.jpeg", i);
    names.emplace_back(buf);
    nameBytes += names.back().size();
  }
  auto start = std::chrono::steady_clock::now();
  pc::AliasTable table(names);
  // A DOS name names every entry; a host name in another case needs the folded index.
  uint32_t last = table.Find("p~100000.jpe");
  uint32_t upper = table.Find("PHOTO_054321.JPEG");
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("alias table of %u colliding names: %.1f ms, %zu bytes (%zu of names)\n", kCount, ms,
              table.MemoryBytes(), nameBytes);
  // A quadratic search for free numbers takes minutes here; the table takes well under 1 s.
  EXPECT_LT(ms, 5000.0);
  // Per entry: a NUL, an offset, the 8.3 name, two indexes and a directory bit.
  EXPECT_LE(table.MemoryBytes(), nameBytes + 25u * kCount + kCount / 8 + 4096);

  ASSERT_EQ(table.size(), kCount);
  ASSERT_NE(last, pc::AliasTable::kNone);
  ASSERT_NE(upper, pc::AliasTable::kNone);
  EXPECT_EQ(table.HostName(last), "photo_099999.jpeg");
  EXPECT_EQ(table.HostName(upper), "photo_054321.jpeg");
  std::set<std::string> seen;
  for (uint32_t i = 0; i < table.size(); ++i) {
    std::string dos(table.DosName(i));
    ASSERT_TRUE(pc::IsShortName(dos)) << dos;
    ASSERT_TRUE(seen.insert(dos).second) << dos;
  }
  // Numbers are handed out smallest first, the base giving way as they grow.
  EXPECT_EQ(table.DosName(0), "PHOTO_~1.JPE");
  EXPECT_EQ(table.DosName(9), "PHOTO~10.JPE");
  EXPECT_EQ(table.DosName(kCount - 1), "P~100000.JPE");
}

}  // namespace
