/*
 * Drives the box that asks for a zip name, on a virtual PC in video modes 3 and 7. Keys are queued
 * first, then Run opens the box: it gives false when the keys run out in the field and true when
 * Enter has closed it. The screen, the cursor and the name, which the box changes in place, are
 * read afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/expect_frame.h"
#include "support/virtual_pc.h"
#include "ui/toolkit.h"
#include "workflows/zip_name_field.h"

namespace {

using vpc::A;
using namespace ui;

struct ZipNameField : ::testing::TestWithParam<int> {
  vpc::VirtualPc v{{.mode = GetParam()}};
  // Starts non-empty so that a test can tell a replaced or emptied name from an untouched one.
  std::string name = "OLD.ZIP";
  bool Run() {
    return v.Run([&] { workflows::EnterZipName(*v.ui, name); });
  }
  int box() const { return GetParam() == 7 ? Black : Cyan; }
};

TEST_P(ZipNameField, DrawsItsBoxAndWaitsInTheField) {
  v.Type("AB");
  ASSERT_FALSE(Run());
  vpc::ExpectFrame(v, {25, 4, 57, 10});
  EXPECT_EQ(v.Attr(25, 4), A(White, box()));
  EXPECT_EQ(v.Attr(25, 7), A(White, box()));
  EXPECT_EQ(v.Text(34, 4, 15), " ZIP  FILESPEC ");
  EXPECT_EQ(v.Attr(34, 4), A(Yellow, box()));
  EXPECT_EQ(v.Attr(48, 4), A(Yellow, box()));
  // The title's 15 characters end at column 48, and the frame's double line, code 205, goes on
  // right after it.
  EXPECT_EQ(v.Char(49, 4), 205);
  EXPECT_EQ(v.Text(30, 6, 23), "PLEASE -ENTER- ZIP NAME");
  const uint8_t prompt = GetParam() == 7 ? A(White, Black) : A(Black, Cyan);
  EXPECT_EQ(v.Attr(30, 6), prompt);
  EXPECT_EQ(v.Attr(52, 6), prompt);
  EXPECT_EQ(v.Char(35, 8), '>');
  EXPECT_EQ(v.Attr(35, 8), prompt);
  EXPECT_EQ(v.Char(48, 8), '<');
  EXPECT_EQ(v.Attr(48, 8), prompt);
  EXPECT_EQ(v.Text(36, 8, 12), "AB          ");
  EXPECT_EQ(v.Attr(47, 8), A(White, box()));
  // Inside the box the area is cleared to the box colour.
  EXPECT_EQ(v.Char(26, 5), ' ');
  EXPECT_EQ(v.Attr(56, 9), A(LightGrey, box()));
  EXPECT_EQ(v.Attr(24, 6), 0x07);  // outside the box nothing changed
  EXPECT_TRUE(v.pc->video.CursorVisible());
  EXPECT_EQ(v.pc->video.cursorCol, 37);  // zero-based: column 38, after the B
  EXPECT_EQ(v.pc->video.cursorRow, 7);
}

TEST_P(ZipNameField, TakesTheNameAsTypedAndLeavesTheBox) {
  v.Type("my file.zipXY\r");
  ASSERT_TRUE(Run());
  // The 13 characters typed meet a field of 12: the Y is dropped, while the blank and the lower
  // case stay.
  EXPECT_EQ(name, "my file.zipX");
  EXPECT_EQ(v.Text(36, 8, 12), "my file.zipX");
  EXPECT_FALSE(v.pc->video.CursorVisible());
  vpc::ExpectFrame(v, {25, 4, 57, 10});  // left for the caller's restore
  // The text window must be the full screen again for the caller. Its edges count from zero, so 24
  // is row 25.
  EXPECT_EQ(v.pc->console.WindowLeft(), 0);
  EXPECT_EQ(v.pc->console.WindowBottom(), 24);
}

TEST_P(ZipNameField, EnterAloneEmptiesTheName) {
  v.Type("\r");
  ASSERT_TRUE(Run());
  EXPECT_EQ(name, "");
}

INSTANTIATE_TEST_SUITE_P(BothModes, ZipNameField, ::testing::Values(3, 7),
                         [](const auto& p) { return "Mode" + std::to_string(p.param); });

}  // namespace
