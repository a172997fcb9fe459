// The strict check on archives laid out by hand: sound ones, and one fault of each kind a
// reader could forgive.
#include "zip/check.h"

#include <gtest/gtest.h>

#include "zip_builder.h"

namespace {

zip::ArchiveCheck Check(const std::string& file) {
  return zip::CheckArchive(zip::MemorySource(ziptest::Bytes(file)));
}

TEST(ArchiveCheck, SoundArchivesPassWithTheirEntriesCounted) {
  const zip::ArchiveCheck two = Check(ziptest::Archive({{"a.txt", "hello"}, {"b/", ""}}, "note"));
  EXPECT_TRUE(two.sound) << two.problem;
  EXPECT_EQ(two.entries, 2u);
  EXPECT_FALSE(two.encrypted);
  EXPECT_TRUE(Check(ziptest::Archive({})).sound);
}

TEST(ArchiveCheck, EachFaultIsNamed) {
  const std::string good = ziptest::Archive({{"a.txt", "hello"}, {"b.txt", "world"}});
  const size_t dir = 2 * 30 + 10 + 10;  // the two local entries
  struct Case {
    const char* problem;
    size_t at;
    char byte;
  } cases[] = {
      {"no local header where the directory says", dir + 42, 1},  // first offset
      {"its local header has another name", 30, 'x'},             // local name
      {"its local header has another check sum or size", 18, 4},  // local packed size
      {"its local header disagrees on encryption", dir + 8, 1},   // central flags
      {"its central directory is not where the end record says", good.size() - 6, 0},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.at] = c.byte;
    const zip::ArchiveCheck check = Check(bad);
    EXPECT_FALSE(check.sound) << c.problem;
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
  }
  EXPECT_EQ(Check(good + "x").problem, "bytes follow its end record");
  std::string longComment = good;
  longComment[good.size() - 2] = 5;  // the comment length: more than the file holds
  EXPECT_EQ(Check(longComment).problem, "it has no end record");
}

}  // namespace
