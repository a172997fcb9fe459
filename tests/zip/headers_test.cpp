// The central header written and read back, with values too wide for their fields, and the
// local header read through a source.
#include "zip/headers.h"

#include <gtest/gtest.h>

#include "zip/extra_fields.h"
#include "zip_builder.h"

namespace {

// Fills header structs, appends them as bytes and parses those bytes back, so writer and reader
// are held to the same layout. The writers do not build the zip64 block: the test puts it in the
// extra field itself, and the fixed fields carry kWide32 in place of a value that does not fit.
// Local headers are read through a source over memory, which also lets the end of an entry's data
// be checked against the file's length.
TEST(CentralHeader, WrittenThenParsedGivesTheSameFieldsAndWideOnesThroughZip64) {
  zip::CentralHeader h;
  h.madeBy = 0x031E;
  h.versionNeeded = 45;
  h.flags = zip::kFlagDescriptor;
  h.method = 8;
  h.time = 0x1234;
  h.date = 0x5678;
  h.crc = 0xCAFEF00D;
  h.packed = 6'000'000'000;
  h.size = 100;
  h.internalAttributes = 1;
  h.externalAttributes = 0100644u << 16;
  h.offset = 5'000'000'000;
  h.name = "dir/name.txt";
  h.comment = "note";
  std::string wide;
  zip::Append64(wide, h.packed);
  zip::Append64(wide, h.offset);
  // The block holds values only for the fields that overflow, in the order size, packed, offset.
  // Size is 100 and fits, so it is left out; adding it would shift the other two on reading.
  zip::AppendBlock(h.extra, zip::kZip64Id, ziptest::Bytes(wide));

  std::string record = "lead";  // a header need not start the directory
  zip::AppendCentralHeader(record, h);
  zip::CentralHeader back;
  ASSERT_TRUE(zip::ParseCentralHeader(ziptest::Bytes(record), 4, back));
  EXPECT_EQ(back.recordSize, record.size() - 4);
  // Past the 4 leading bytes, the packed size sits 20 bytes into the record, after the signature,
  // versions, flags, method, time, date and crc.
  EXPECT_EQ(zip::Get32(ziptest::Bytes(record).data() + 4 + 20), zip::kWide32);  // packed field
  EXPECT_TRUE(back.wideFieldsFound);
  EXPECT_EQ(back.packed, h.packed);
  EXPECT_EQ(back.offset, h.offset);
  EXPECT_EQ(back.size, h.size);
  EXPECT_EQ(back.madeBy, h.madeBy);
  EXPECT_EQ(back.versionNeeded, h.versionNeeded);
  EXPECT_EQ(back.flags, h.flags);
  EXPECT_EQ(back.method, h.method);
  EXPECT_EQ(back.time, h.time);
  EXPECT_EQ(back.date, h.date);
  EXPECT_EQ(back.crc, h.crc);
  EXPECT_EQ(back.internalAttributes, h.internalAttributes);
  EXPECT_EQ(back.externalAttributes, h.externalAttributes);
  EXPECT_EQ(back.disk, 0u);
  EXPECT_EQ(back.name, h.name);
  EXPECT_EQ(back.extra, h.extra);
  EXPECT_EQ(back.comment, h.comment);

  // Cut anywhere, it is not whole; without its zip64 block, the wide fields are not found.
  for (size_t cut : {size_t{4 + 45}, record.size() - 1}) {
    // The first cut leaves 45 bytes, one short of the 46-byte fixed part; the second loses only
    // the comment's last byte. Bytes is a view, valid here because the temporary string lives
    // until the full expression ends.
    EXPECT_FALSE(zip::ParseCentralHeader(ziptest::Bytes(record.substr(0, cut)), 4, back)) << cut;
  }
  h.extra.clear();
  std::string bare;
  zip::AppendCentralHeader(bare, h);
  // Parsing still succeeds without the block, so a caller has to look at wideFieldsFound before
  // relying on packed or offset.
  ASSERT_TRUE(zip::ParseCentralHeader(ziptest::Bytes(bare), 0, back));
  EXPECT_FALSE(back.wideFieldsFound);
}

TEST(LocalHeader, ReadsTheEntryAndTellsWhereItsDataEnds) {
  const std::string file = ziptest::Archive({{"a.txt", "hello"}, {"b", ""}});
  const zip::Source source = zip::MemorySource(ziptest::Bytes(file));
  zip::LocalHeader first, second;
  ASSERT_TRUE(zip::ReadLocalHeader(source, 0, first));
  EXPECT_EQ(first.name, "a.txt");
  // The fixed part is 30 bytes and the name 5, with no extra field.
  EXPECT_EQ(first.dataStart, 35u);
  EXPECT_EQ(first.packed, 5u);
  // 35 + 5 = 40, which is exactly where the second entry's header is read next.
  EXPECT_EQ(zip::EntryDataEnd(source, first, first.crc, 5, 5), 40u);
  ASSERT_TRUE(zip::ReadLocalHeader(source, 40, second));
  EXPECT_EQ(second.name, "b");
  EXPECT_FALSE(zip::ReadLocalHeader(source, 1, second));
  // Data said to run past the end of the file has no end.
  EXPECT_EQ(zip::EntryDataEnd(source, first, first.crc, file.size(), 5), 0u);
}

TEST(LocalHeader, WrittenThenReadGivesTheSameFieldsAndWideSizesThroughZip64) {
  struct Case {
    const char* what;
    uint64_t size, packed;
    bool wide;
  };
  const Case cases[] = {
      {"narrow", 70000, 1234, false},
      {"wide, a small packed size too", 0x123456789ull, 0x1000, true},
      {"wide, both above 32 bits", 0x200000000ull, 0x100000001ull, true},
  };
  for (const Case& c : cases) {
    zip::LocalHeader h;
    h.versionNeeded = c.wide ? zip::kZip64Version : 20;
    h.flags = 2;
    h.method = 8;
    h.time = 0x6021;
    h.date = 0x5A21;
    h.crc = 0xCAFEF00D;
    h.size = c.size;
    h.packed = c.packed;
    h.wideSizes = c.wide;
    h.name = "dir/big.bin";
    if (c.wide) {
      std::string wide;
      // Both sizes go in, size first, even when packed is just 0x1000 and would fit its 32-bit
      // field.
      zip::Append64(wide, h.size);
      zip::Append64(wide, h.packed);
      zip::AppendBlock(h.extra, zip::kZip64Id, ziptest::Bytes(wide));
    }
    std::string record;
    zip::AppendLocalHeader(record, h);
    // The writer adds no bytes of its own: 30 + 11 = 41 for the narrow case, and 20 more for the
    // zip64 block in the wide ones.
    ASSERT_EQ(record.size(), zip::kLocalSize + h.name.size() + h.extra.size()) << c.what;
    const uint32_t narrowPacked = zip::Get32(ziptest::Bytes(record).data() + 18);
    EXPECT_EQ(narrowPacked, c.wide ? zip::kWide32 : c.packed) << c.what;
    zip::LocalHeader back;
    ASSERT_TRUE(zip::ReadLocalHeader(zip::MemorySource(ziptest::Bytes(record)), 0, back)) << c.what;
    EXPECT_EQ(back.versionNeeded, h.versionNeeded) << c.what;
    EXPECT_EQ(back.flags, h.flags) << c.what;
    EXPECT_EQ(back.method, h.method) << c.what;
    EXPECT_EQ(back.time, h.time) << c.what;
    EXPECT_EQ(back.date, h.date) << c.what;
    EXPECT_EQ(back.crc, h.crc) << c.what;
    EXPECT_EQ(back.size, c.size) << c.what;
    EXPECT_EQ(back.packed, c.packed) << c.what;
    EXPECT_EQ(back.wideSizes, c.wide) << c.what;
    EXPECT_EQ(back.name, h.name) << c.what;
    // No data follows the header here, so reading it must succeed without the packed bytes being
    // present.
    EXPECT_EQ(back.dataStart, record.size()) << c.what;
  }
}

}  // namespace
