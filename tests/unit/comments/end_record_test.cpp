// The search for the end record on bytes alone.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "comments/end_record.h"
#include "comments_fixture.h"

namespace {

using comments::FindEndRecord;
using comments::FindSignatureBefore;
using comments::SearchWindowOf;
using commtest::Synthetic;

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The search as a stamp runs it, over the window of a whole file held in memory.
std::optional<uint64_t> Find(const std::string& file) {
  auto w = SearchWindowOf(file.size());
  auto readAt = [&](uint64_t at, std::span<uint8_t> out) {
    if (at > file.size() || file.size() - at < out.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(file[at + i]);
    return true;
  };
  return FindEndRecord(Bytes(file).subspan(w.start, w.length), w.start, file.size(), readAt);
}

TEST(SearchWindow, IsTheLastBlockAndTheFullOneBeforeAPartialOne) {
  struct Case {
    uint64_t size, start, length;
  } cases[] = {
      {0, 0, 0},          {1, 0, 1},           {4096, 0, 4096},     {4097, 0, 4097},
      {8192, 4096, 4096}, {10000, 4096, 5904}, {12288, 8192, 4096}, {12289, 8192, 4097},
  };
  for (const Case& c : cases) {
    auto w = SearchWindowOf(c.size);
    EXPECT_EQ(w.start, c.start) << c.size;
    EXPECT_EQ(w.length, c.length) << c.size;
  }
}

TEST(SignatureSearch, FindsTheNearestToTheEndAndRetriesTheByteThatBrokeAMatch) {
  // "PPK\5\6": the first P breaks nothing but must not swallow the real start.
  std::string s = "xxPK\x05\x06yyPPK\x05\x06" "zz";
  EXPECT_EQ(FindSignatureBefore(Bytes(s), s.size()), 9u);
  EXPECT_EQ(FindSignatureBefore(Bytes(s), 9), 2u);
  EXPECT_EQ(FindSignatureBefore(Bytes(s), 2), std::nullopt);
  // "K\5\6" at the very start has no "P" in the window.
  std::string cut = std::string("K\x05\x06", 3) + "abc";
  EXPECT_EQ(FindSignatureBefore(Bytes(cut), cut.size()), std::nullopt);
}

TEST(EndRecord, EdgeCasesOfTheWindow) {
  struct Case {
    const char* what;
    size_t size, recordAt;
    std::optional<uint64_t> found;
  } cases[] = {
      {"100 bytes, no comment", 100, 78, 78},
      {"record at 4,500 of 10,000: in the window", 10000, 4500, 4500},
      {"record at 4,000 of 10,000: before the window", 10000, 4000, std::nullopt},
      {"8,192 bytes: the first block is not searched", 8192, 4000, std::nullopt},
      {"8,192 bytes: record in the last block", 8192, 4100, 4100},
      {"exactly 4,096 bytes", 4096, 4074, 4074},
      {"4,100 bytes, record straddling offset 4,096", 4100, 4078, 4078},
      {"record as the very first bytes", 22, 0, 0},
  };
  for (const Case& c : cases) {
    std::string file = Synthetic(c.size, c.recordAt, static_cast<uint16_t>(c.size - c.recordAt - 22));
    EXPECT_EQ(Find(file), c.found) << c.what;
  }
}

TEST(EndRecord, FewerThanTwentyBytesFromTheSignatureToTheEndIsNotFound) {
  for (size_t tail : {4u, 10u, 19u}) {
    std::string file = commtest::Filler(200) + std::string("PK\x05\x06", 4) + commtest::Filler(tail - 4);
    EXPECT_EQ(Find(file), std::nullopt) << tail;
  }
  // Twenty bytes: all that a stamp keeps is in the file, so it counts when the offsets point
  // at a central directory.
  std::string file = std::string("PK\x01\x02", 4) + commtest::Filler(96);
  file += std::string("PK\x05\x06", 4) + std::string(8, '\0');
  file += std::string("\x64\0\0\0", 4) + std::string(4, '\0');  // size 100, offset 0
  EXPECT_EQ(Find(file), 100u);
}

TEST(EndRecord, ASignatureInsideTheCommentIsPassedOver) {
  // The real record at 300 with a comment of 100 bytes that holds the signature.
  std::string comment = commtest::Filler(40) + std::string("PK\x05\x06", 4) + commtest::Filler(56);
  std::string file = Synthetic(322, 300, 100) + comment;
  EXPECT_EQ(FindSignatureBefore(Bytes(file), file.size()), 362u);  // what a plain search takes
  EXPECT_EQ(Find(file), 300u);
}

TEST(EndRecord, OffsetsThatPointAtTheCentralDirectoryFindARecordWithBytesAfterIt) {
  // Prefix of 50 bytes (a self-extractor's), central directory of 30 bytes at archive
  // offset 10, record, then 7 stray bytes so that the comment does not end the file.
  std::string file = commtest::Filler(60) + std::string("PK\x01\x02", 4) + commtest::Filler(26);
  file += std::string("PK\x05\x06", 4) + std::string(8, '\0') + std::string("\x1e\0\0\0", 4) +
          std::string("\x0a\0\0\0", 4) + std::string(2, '\0') + commtest::Filler(7);
  EXPECT_EQ(Find(file), 90u);
  // Offsets that point at nothing: not found.
  file[60] = 'x';
  EXPECT_EQ(Find(file), std::nullopt);
}

}  // namespace
