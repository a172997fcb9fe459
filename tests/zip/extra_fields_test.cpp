// Blocks of the extra field, well formed and not, and the zip64 values taken from them.
#include "zip/extra_fields.h"

#include <gtest/gtest.h>

#include "zip/little_endian.h"

namespace {

// Joins single blocks into extra fields in memory, then checks how they are searched, cut down and
// turned into values. A block is a two-byte id and a two-byte length, low byte first, then its
// data, so expected positions count four bytes per header. The last test goes the other way,
// reading back what the append functions wrote for both header kinds.
zip::Bytes Block(uint16_t id, const std::string& data) {
  zip::Bytes out;
  zip::AppendBlock(out, id, {reinterpret_cast<const unsigned char*>(data.data()), data.size()});
  return out;
}

zip::Bytes operator+(zip::Bytes a, const zip::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ExtraFields, FindsTheFirstBlockOfAnIdAndStopsAtOneThatOverruns) {
  const zip::Bytes two = Block(0x7875, "ids") + Block(zip::kZip64Id, "12345678");
  ASSERT_TRUE(zip::ExtraWellFormed(two));
  const auto place = zip::FindBlock(two, zip::kZip64Id);
  ASSERT_TRUE(place);
  // The first block takes 4 + 3 = 7 bytes and the second header 4 more, so the data starts at 11.
  EXPECT_EQ(place->data, 11u);
  EXPECT_EQ(place->length, 8u);
  EXPECT_EQ(zip::ExtraBlock(two, 0x7875), zip::Bytes({'i', 'd', 's'}));
  EXPECT_EQ(zip::WithoutBlock(two, 0x7875), Block(zip::kZip64Id, "12345678"));

  const zip::Bytes overrun = {0x75, 0x78, 9, 0, 'i', 'd', 's'};  // claims more than is there
  bool overran = false;
  // The claimed 9 has to exceed all that is left, the appended block included: 3 + 5 = 8 bytes
  // follow the header. A claim of 8 would fit and simply swallow the zip64 block.
  EXPECT_FALSE(zip::FindBlock(overrun + Block(zip::kZip64Id, "1"), zip::kZip64Id, &overran));
  EXPECT_TRUE(overran);
  // The flag is still true from the call before, so this also shows that a search without an
  // overrun resets it.
  EXPECT_FALSE(zip::FindBlock(two, 0x5455, &overran));
  EXPECT_FALSE(overran);
  // Trailing bytes too few for a block header: not well formed, yet nothing overruns.
  const zip::Bytes trailing = two + zip::Bytes{1, 2};
  EXPECT_FALSE(zip::ExtraWellFormed(trailing));
  EXPECT_FALSE(zip::FindBlock(trailing, 0x5455, &overran));
  EXPECT_FALSE(overran);
}

TEST(ExtraFields, TakesTheWideValuesInTheFormatsOrderAndOnlyThose) {
  std::string z;
  zip::Append64(z, 5'000'000'000);
  zip::Append64(z, 6'000'000'000);
  const zip::Bytes extra = Block(zip::kZip64Id, z);
  uint64_t size = zip::kWide32, packed = 7, offset = zip::kWide32;
  // Only a slot holding kWide32 takes a value, so packed keeps its 7 and uses up none: the second
  // stored value goes to offset.
  ASSERT_TRUE(zip::TakeWide(extra, {&size, &packed, &offset}));
  EXPECT_EQ(size, 5'000'000'000u);
  EXPECT_EQ(packed, 7u);
  EXPECT_EQ(offset, 6'000'000'000u);

  uint64_t a = zip::kWide32, b = zip::kWide32, c = zip::kWide32;
  EXPECT_FALSE(zip::TakeWide(extra, {&a, &b, &c}));  // three wanted, two there
  uint64_t narrow = 1;
  // With no slot asking for a wide value, a missing block is no failure.
  EXPECT_TRUE(zip::TakeWide({}, {&narrow}));
  uint64_t wide = zip::kWide32;
  EXPECT_FALSE(zip::TakeWide({}, {&wide}));
}

TEST(ExtraFields, UnixTimeOnlyWhenItsFlagSaysTheModificationTimeIsThere) {
  EXPECT_EQ(zip::UnixModTime(Block(zip::kUnixTimeId, std::string("\x01\x10\x20\x30\x40", 5))),
            0x40302010u);
  // Flag 2 leaves bit 0 clear, so the four bytes after it must not be taken for a modification
  // time.
  EXPECT_EQ(zip::UnixModTime(Block(zip::kUnixTimeId, std::string("\x02\x10\x20\x30\x40", 5))),
            std::nullopt);
  EXPECT_EQ(zip::UnixModTime(Block(zip::kUnixTimeId, std::string("\x01\x10", 2))), std::nullopt);
}

TEST(ExtraFields, WrittenBlocksReadBackAsTheFormatLaysThemOut) {
  zip::Bytes local, central;
  zip::AppendUnixTimes(local, 0x5F5E1000, 0x5F5E2000, zip::HeaderKind::kLocal);
  zip::AppendOwnerIds(local, 1000, 0x12345678);
  const uint64_t wide[] = {0x123456789ull, 0x42};
  zip::AppendZip64Block(local, wide);
  zip::AppendUnixTimes(central, 0x5F5E1000, 0x5F5E2000, zip::HeaderKind::kCentral);
  zip::AppendOwnerIds(central, 1000, 0x12345678);
  ASSERT_TRUE(zip::ExtraWellFormed(local));
  ASSERT_TRUE(zip::ExtraWellFormed(central));
  // Beyond the 4-byte headers, the local time block holds a flag byte and two 4-byte times, 9 in
  // all; the central one drops the second time, leaving 5.
  EXPECT_EQ(local.size(), 4 + 9 + 4 + 11 + 4 + 16u);
  EXPECT_EQ(central.size(), 4 + 5 + 4 + 11u);
  // Both name the two times; the central header keeps the modification time alone.
  EXPECT_EQ(zip::ExtraBlock(local, zip::kUnixTimeId)->at(0), 3);
  EXPECT_EQ(zip::Get32(zip::ExtraBlock(local, zip::kUnixTimeId)->data() + 5), 0x5F5E2000u);
  EXPECT_EQ(zip::ExtraBlock(central, zip::kUnixTimeId)->at(0), 3);
  EXPECT_EQ(zip::UnixModTime(local), 0x5F5E1000u);
  EXPECT_EQ(zip::UnixModTime(central), 0x5F5E1000u);
  const zip::Bytes owner = *zip::ExtraBlock(central, zip::kOwnerIdsId);
  ASSERT_EQ(owner.size(), 11u);
  EXPECT_EQ(owner[0], 1);  // version
  EXPECT_EQ(owner[1], 4);
  EXPECT_EQ(zip::Get32(owner.data() + 2), 1000u);
  EXPECT_EQ(owner[6], 4);
  EXPECT_EQ(zip::Get32(owner.data() + 7), 0x12345678u);
  uint64_t size = zip::kWide32, packed = zip::kWide32;
  ASSERT_TRUE(zip::TakeWide(local, {&size, &packed}));
  EXPECT_EQ(size, 0x123456789ull);
  EXPECT_EQ(packed, 0x42u);
}

}  // namespace
