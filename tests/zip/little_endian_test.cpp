// The cursor and the appends agree on the byte order, at every width.
#include "zip/little_endian.h"

#include <gtest/gtest.h>

#include "zip_builder.h"

namespace {

// Checks that appended 16, 32 and 64-bit values are laid out low byte first and read back through
// the cursor, then that the in-place writes and reads agree too.
TEST(LittleEndian, WhatIsAppendedReadsBackInOrder) {
  std::string out;
  zip::Append16(out, 0xBEEF);
  zip::Append32(out, 0x01020304);
  zip::Append64(out, 0x8877665544332211);
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out.substr(0, 6), std::string("\xEF\xBE\x04\x03\x02\x01", 6));
  zip::Cursor c(ziptest::Bytes(out));
  EXPECT_EQ(c.U16(), 0xBEEF);
  EXPECT_EQ(c.U32(), 0x01020304u);
  EXPECT_EQ(c.U64(), 0x8877665544332211u);
  EXPECT_EQ(c.at(), 14u);
}

TEST(LittleEndian, PutOverwritesInPlaceWithTheHighBitsKept) {
  unsigned char b[8] = {};
  zip::Put64(b, 0xFFFFFFFF00000001);
  EXPECT_EQ(zip::Get64(b), 0xFFFFFFFF00000001u);
  zip::Put32(b, 0xFFFFFFFF);
  EXPECT_EQ(zip::Get32(b), 0xFFFFFFFFu);
  // Put32 must touch four bytes only: the upper half written by Put64 is still all ones.
  EXPECT_EQ(zip::Get32(b + 4), 0xFFFFFFFFu);
  zip::Put16(b, 0x8001);
  EXPECT_EQ(zip::Get16(b), 0x8001);
}

}  // namespace
