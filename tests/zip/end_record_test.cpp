// The search for the end record under both choices of the real one, the records it leads
// to, and the writer's rule for zip64.
#include "zip/end_record.h"

#include <gtest/gtest.h>

#include "zip_builder.h"

namespace {

using zip::RealRecord;

std::optional<uint64_t> Find(const std::string& file, RealRecord choice) {
  const zip::Source source = zip::MemorySource(ziptest::Bytes(file));
  return zip::FindEndRecord(ziptest::Bytes(file), 0, file.size(), choice, source.readAt);
}

TEST(EndRecordSearch, ARecordInsideTheCommentIsPassedOverOnlyByTheStampsChoice) {
  // The comment holds an end record of its own, with one byte after it: that record's
  // comment fits in the file but does not end it, and it points at no central directory.
  std::string inner;
  zip::AppendEndRecords(inner, 0, 0, 0, 0, "");
  const std::string comment = "c:" + inner + "!";
  std::string file = ziptest::Archive({{"a", "x"}}, comment);
  const uint64_t real = file.size() - comment.size() - 22;
  const uint64_t fake = file.size() - 23;
  EXPECT_EQ(Find(file, RealRecord::kCommentFits), fake);
  EXPECT_EQ(Find(file, RealRecord::kCommentEndsFileElseDirectoryFound), real);

  // No record ends the file: the stamp's choice takes the one whose directory is found.
  file[real + 20] = static_cast<char>(comment.size() - 1);
  EXPECT_EQ(Find(file, RealRecord::kCommentFits), fake);
  EXPECT_EQ(Find(file, RealRecord::kCommentEndsFileElseDirectoryFound), real);
  file[real + 12] = 1;  // the directory's size, now pointing at no central header
  EXPECT_EQ(Find(file, RealRecord::kCommentEndsFileElseDirectoryFound), std::nullopt);
}

TEST(EndRecordSearch, TooLittleOfTheFileAfterASignatureNeverCounts) {
  const std::string sig("PK\x05\x06", 4);
  for (size_t tail : {0u, 10u, 15u}) {
    const std::string file = "xx" + sig + std::string(tail, '\0');
    EXPECT_EQ(Find(file, RealRecord::kCommentFits), std::nullopt) << tail;
    EXPECT_EQ(Find(file, RealRecord::kCommentEndsFileElseDirectoryFound), std::nullopt) << tail;
  }
}

TEST(EndRecords, ReadThroughTheLocatorOrRightBeforeItWhenAPrefixMovedThem) {
  std::vector<ziptest::Entry> entries;
  for (int i = 0; i < 3; ++i) entries.push_back({"f" + std::to_string(i), "data"});
  for (const std::string prefix : {"", "a program in front"}) {
    std::string file = ziptest::Archive(entries, "note", prefix);
    zip::EndRecord plain;
    ASSERT_TRUE(zip::FindEndRecords(zip::MemorySource(ziptest::Bytes(file)), plain));
    EXPECT_FALSE(plain.zip64);
    EXPECT_EQ(plain.count, 3u);
    EXPECT_EQ(plain.comment, "note");
    EXPECT_EQ(plain.dirEnd - plain.dirSize, plain.dirOffset + prefix.size());
  }
  // 70,000 entries need the zip64 records; a prefix leaves the locator pointing short.
  std::string end;
  zip::AppendEndRecords(end, 70'000, 100, 50, 0x031E, "");
  for (const std::string prefix : {"", "a program in front"}) {
    const std::string file = prefix + std::string(150, 'z') + end;
    zip::EndRecord e;
    ASSERT_TRUE(zip::FindEndRecords(zip::MemorySource(ziptest::Bytes(file)), e));
    EXPECT_TRUE(e.zip64);
    EXPECT_TRUE(e.locatorFound);
    EXPECT_TRUE(e.singleDisk);
    EXPECT_EQ(e.count, 70'000u);
    EXPECT_EQ(e.dirOffset, 100u);
    EXPECT_EQ(e.dirSize, 50u);
    EXPECT_EQ(e.locatorOffset, 150u);
    EXPECT_EQ(e.dirEnd, 150u + prefix.size());
  }
}

TEST(EndRecords, Zip64ForTheCountOnlyAbove65535AndEachFieldMarkedOnItsOwn) {
  struct Case {
    uint64_t count, offset, size;
    bool zip64;
    uint16_t count16;
    uint32_t size32, offset32;
  } cases[] = {
      {65'535, 10, 20, false, 0xFFFF, 20, 10},
      {65'536, 10, 20, true, 0xFFFF, 20, 10},
      {3, 0xFFFFFFFF, 20, true, 3, 20, 0xFFFFFFFF},
      {3, 10, 0xFFFFFFFF, true, 3, 0xFFFFFFFF, 10},
      {3, 0xFFFFFFFE, 0xFFFFFFFE, false, 3, 0xFFFFFFFE, 0xFFFFFFFE},
  };
  for (const Case& c : cases) {
    std::string out;
    zip::AppendEndRecords(out, c.count, c.offset, c.size, 0x031E, "hi");
    ASSERT_EQ(out.size(), (c.zip64 ? 56u + 20u : 0u) + 22u + 2u) << c.count;
    const unsigned char* e = ziptest::Bytes(out).data() + out.size() - 24;
    EXPECT_EQ(zip::Get32(e), zip::kEndSig);
    EXPECT_EQ(zip::Get16(e + 8), c.count16) << c.count;
    EXPECT_EQ(zip::Get16(e + 10), c.count16) << c.count;
    EXPECT_EQ(zip::Get32(e + 12), c.size32) << c.count;
    EXPECT_EQ(zip::Get32(e + 16), c.offset32) << c.count;
    EXPECT_EQ(zip::Get16(e + 20), 2);
    if (c.zip64) {
      const unsigned char* z = ziptest::Bytes(out).data();
      EXPECT_EQ(zip::Get32(z), zip::kZip64EndSig);
      EXPECT_EQ(zip::Get64(z + 32), c.count);
      EXPECT_EQ(zip::Get64(z + 40), c.size);
      EXPECT_EQ(zip::Get64(z + 48), c.offset);
      EXPECT_EQ(zip::Get32(z + 56), zip::kZip64LocatorSig);
      EXPECT_EQ(zip::Get64(z + 56 + 8), c.offset + c.size);
    }
  }
}

}  // namespace

namespace {

// body and directory of an archive, then zip64 end records whose 32-bit fields in the
// end record are all marked wide, as an archive past 4 GiB has them, then `after`.
std::string WideArchive(const std::string& prefix, const std::string& after) {
  const std::string plain = ziptest::Archive({{"a", "alpha"}, {"b", "beta"}});
  zip::EndRecord end;
  EXPECT_TRUE(zip::FindEndRecords(zip::MemorySource(ziptest::Bytes(plain)), end));
  std::string file = prefix + plain.substr(0, static_cast<size_t>(end.at));
  std::string tail;
  zip::Append32(tail, zip::kZip64EndSig);
  zip::Append64(tail, zip::kZip64EndSize - 12);
  zip::Append16(tail, 3 << 8 | 45);
  zip::Append16(tail, 45);
  zip::Append32(tail, 0);
  zip::Append32(tail, 0);
  zip::Append64(tail, 2);
  zip::Append64(tail, 2);
  zip::Append64(tail, end.dirSize);
  zip::Append64(tail, end.dirOffset);
  zip::Append32(tail, zip::kZip64LocatorSig);
  zip::Append32(tail, 0);
  zip::Append64(tail, end.dirOffset + end.dirSize);  // a prefix leaves it pointing short
  zip::Append32(tail, 1);
  zip::Append32(tail, zip::kEndSig);
  zip::Append16(tail, 0);
  zip::Append16(tail, 0);
  zip::Append16(tail, 2);
  zip::Append16(tail, 2);
  zip::Append32(tail, zip::kWide32);
  zip::Append32(tail, zip::kWide32);
  zip::Append16(tail, 0);
  return file + tail + after;
}

}  // namespace

TEST(EndRecordSearch, WideFieldsAreCheckedThroughTheZip64Records) {
  for (const std::string prefix : {"", "a program in front of the archive"}) {
    const std::string whole = WideArchive(prefix, "");
    const uint64_t real = whole.size() - zip::kEndSize;
    EXPECT_EQ(Find(whole, RealRecord::kCommentEndsFileElseDirectoryFound), real) << prefix;
    // Bytes after the record: only the directory the zip64 record points at tells it.
    const std::string trailing = WideArchive(prefix, "junk after the archive");
    EXPECT_EQ(Find(trailing, RealRecord::kCommentEndsFileElseDirectoryFound), real) << prefix;

    std::string broken = trailing;
    const size_t zip64At = static_cast<size_t>(real) - zip::kZip64LocatorSize -
                           zip::kZip64EndSize;
    broken[zip64At + 40] ^= 1;  // the directory's size, now pointing at no central header
    EXPECT_EQ(Find(broken, RealRecord::kCommentEndsFileElseDirectoryFound), std::nullopt);
    broken = trailing;
    broken[static_cast<size_t>(real) - zip::kZip64LocatorSize] ^= 1;  // no locator
    EXPECT_EQ(Find(broken, RealRecord::kCommentEndsFileElseDirectoryFound), std::nullopt);
  }
}
