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

// The offset field of the k-th central header (from 0) of an archive of stored entries.
size_t CentralOffsetField(const std::string& file, size_t k) {
  size_t at = file.rfind(std::string("PK\x05\x06", 4));
  at -= zip::Get32(reinterpret_cast<const unsigned char*>(&file[at + 12]));
  for (size_t i = 0; i < k; ++i) {
    const auto* h = reinterpret_cast<const unsigned char*>(&file[at]);
    at += zip::kCentralSize + zip::Get16(h + 28) + zip::Get16(h + 30) + zip::Get16(h + 32);
  }
  return at + 42;
}

std::optional<zip::Overlap> Overlap(const std::string& file) {
  return zip::FindOverlap(zip::MemorySource(ziptest::Bytes(file)));
}

TEST(FindOverlap, EntriesSharingDataAreFoundAndDamageIsNot) {
  const std::vector<ziptest::Entry> three = {{"a", "1111"}, {"b", "2222"}, {"c", "33"}};
  EXPECT_FALSE(Overlap(ziptest::Archive(three)));
  EXPECT_FALSE(Overlap(ziptest::Archive(three, "", "a program in front")));

  struct Case {
    const char* what;
    size_t entry;  // whose central offset is moved
    uint32_t to;   // to this local header's offset
    bool found;
  } cases[] = {
      {"b over a's header and data, sizes alike", 1, 0, true},
      {"c over a, whose sizes are not c's", 2, 0, false},
      {"a over b: the pair in the directory's order", 0, 35, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = ziptest::Archive(three);
    zip::Put32(reinterpret_cast<unsigned char*>(&file[CentralOffsetField(file, c.entry)]), c.to);
    const std::optional<zip::Overlap> o = Overlap(file);
    ASSERT_EQ(o.has_value(), c.found);
    if (!o) continue;
    EXPECT_EQ(o->first, 1u);
    EXPECT_EQ(o->second, 2u);
    EXPECT_EQ(o->firstName, "a");
    EXPECT_EQ(o->secondName, "b");
  }

  // An entry whose stored data is a whole entry of its own, both in the directory.
  const std::string inner = ziptest::LocalHeader({"in", "zz"}) + "zz";
  std::string nested = ziptest::Archive({{"out", inner}, {"in", "zz"}});
  zip::Put32(reinterpret_cast<unsigned char*>(&nested[CentralOffsetField(nested, 1)]), 30 + 3);
  const std::optional<zip::Overlap> o = Overlap(nested);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->firstName, "out");
  EXPECT_EQ(o->secondName, "in");
}

}  // namespace
