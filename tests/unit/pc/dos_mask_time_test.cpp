// Wildcard masks and packed dates, on values alone.
#include <gtest/gtest.h>

#include "pc/dos_mask.h"
#include "pc/dos_time.h"

namespace {

TEST(DosMask, MatchesAsDosDoes) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "MAKEFILE", true},
      {"*.ZIP", "MY-ARC~1.ZIP", true},
      {"*.zip", "MY-ARC~1.ZIP", true},
      {"*.zip", "ZIP", false},
      {"*", "MAKEFILE", true},
      {"*", "README.TXT", false},
      {"?????.TXT", "READ.TXT", true},
      {"?????.TXT", "README.TXT", false},
      {"*.ZI?", "A.ZI", true},
      {"A*B.TXT", "AZZ.TXT", true},
      {"*.T*", "A.TXT", true},
      {"README", "README.TXT", false},
      {"readme.txt", "README.TXT", true},
      {"*.html", "INDEX~1.HTM", true},
      {"R?ADME.*", "README", true},
      {"", "README", false},
      {"*.", "MAKEFILE", true},
      {"*.", "A.B", false},
      {"????????.???", "ABCDEFGH.IJK", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::MaskMatches(pc::ParseDosMask(c.mask), c.name), c.match)
        << c.mask << " vs " << c.name;
}

TEST(DosTime, PacksAndUnpacks) {
  // An even second, so the round trip is exact; 31 would not fit steps of two.
  pc::HostTime t{2021, 6, 15, 13, 45, 30};
  uint16_t time = pc::PackDosTime(t), date = pc::PackDosDate(t);
  EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
  EXPECT_EQ(date, (41 << 9) | (6 << 5) | 15);
  EXPECT_EQ(pc::UnpackDosTime(time, date), t);
}

// The year has seven bits from 1980, so it ends at 1980 + 127 = 2107, and the last second that can
// be held is 58.
TEST(DosTime, HoldsMomentsOutsideTheRangeAtItsEnds) {
  struct Case {
    pc::HostTime in;
    pc::HostTime held;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, {1980, 1, 1, 0, 0, 0}},
      {{1979, 12, 31, 23, 59, 59}, {1980, 1, 1, 0, 0, 0}},
      {{2200, 5, 5, 5, 5, 5}, {2107, 12, 31, 23, 59, 58}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::UnpackDosTime(pc::PackDosTime(c.in), pc::PackDosDate(c.in)), c.held);
}

}  // namespace
