// The frame as each menu draws it, in both video modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/expect_frame.h"
#include "unit/workflows/workflow_fixture.h"

namespace {

using vpc::A;
using wftest::Mode;

// What differs between the three menus; the test body holds what they share. open points to a
// member function of Pc, so one body can open whichever menu the parameter selects.
struct MenuLayout {
  const char* name;
  bool (wftest::Pc::*open)();
  const char* title;
  int titleCol;
  std::vector<std::string> items;
  int itemCol;
  bool prompt;
  std::string bar;  // row 24 from column 5, 73 columns
  std::vector<int> keyCols;  // where a key label starts on row 24
  bool password;
  const char* boxLabel;
  int boxCol;
};

const MenuLayout kLayouts[] = {
    {"CreateZip", &wftest::Pc::CreateZip, "CREATE ZIP MENU", 34,
     {"1. SELECT FILES", "2. ENTER ZIP NAME", "3. CREATE ZIP", "4. QUIT"}, 34, false,
     "  F3-DOS SHELL    F4-FIX ZIP FILE    F5-CHG.DEF.    F6-VIEW    F10-HELP  ", {7, 23, 42, 57, 68},
     true, " ZIP FILE NAME - : >            < ", 46},
    {"Unzip", &wftest::Pc::Unzip, "THE UNZIPPER MENU", 33,
     {"1. SELECT ZIP FILE", "2. UNZIP FILE", "3. QUIT"}, 32, true,
     "  F3-DOS SHELL      F4-FIX ZIP     F5-CHG.DEF.     F6-VIEW     F10-HELP  ", {7, 25, 40, 56, 68},
     true, " EXTRACT -- FROM :  >            < ", 24},
    {"MakeExe", &wftest::Pc::MakeExe, "THE MAKE EXE MENU", 33,
     {"1. SELECT ZIP FILE", "2. CONVERT ZIP to EXE", "3. QUIT"}, 32, true,
     "  F3-DOS SHELL          F5-CHG.DEF.          F6-VIEW           F10-HELP  ", {7, 29, 50, 68},
     false, " MAKE *.EXE FROM :  >            < ", 24},
};

class FrameScreen : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FrameScreen, DrawsEveryPartAtItsPlaceAndColour) {
  const int mode = std::get<0>(GetParam());
  const MenuLayout& m = kLayouts[std::get<1>(GetParam())];
  wftest::Pc p(Mode(mode));
  p.v.app->vars.ZipName = "NEW.ZIP";
  p.v.app->vars.ExtractName = "OLD.ZIP     ";
  p.v.app->vars.ConvertName = "SFX.ZIP     ";
  // No key is queued, so the opener gives false with the menu still waiting and its first drawing
  // on the screen.
  ASSERT_FALSE((p.*m.open)());
  const vpc::VirtualPc& v = p.v;
  const int box = mode == 7 ? 6 : 1;  // the menu box
  const int band = mode == 7 ? 0 : 1;  // bars and the paths box
  const int nameBg = mode == 7 ? 0 : 4;

  vpc::ExpectFrame(v, {21, 2, 61, 9});
  EXPECT_EQ(v.Attr(21, 2), A(11, box));
  EXPECT_EQ(v.Attr(40, 5) >> 4, box);
  EXPECT_EQ(v.Attr(20, 5), A(7, 0));
  EXPECT_EQ(v.Text(m.titleCol, 2, static_cast<int>(std::string(m.title).size())), m.title);
  EXPECT_EQ(v.Attr(m.titleCol, 2), A(14, box));
  for (size_t i = 0; i < m.items.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_EQ(v.Text(m.itemCol, row, static_cast<int>(m.items[i].size())), m.items[i]);
    EXPECT_EQ(v.Attr(m.itemCol, row), A(15, box));
  }
  if (m.prompt) {
    EXPECT_EQ(v.Text(28, 8, 27), "Please Enter Your Choice : ");
    EXPECT_EQ(v.Attr(28, 8), A(15, box));
    EXPECT_EQ(v.Char(55, 8), '_');
    // 0x80 is the blink bit of a text attribute, so the underscore right after the prompt blinks.
    EXPECT_EQ(v.Attr(55, 8), A(15, box) | 0x80);
  } else {
    EXPECT_EQ(v.Text(28, 8, 27), std::string(27, ' '));
  }

  EXPECT_EQ(v.Text(5, 24, 73), m.bar);
  EXPECT_EQ(v.Attr(5, 24), A(15, band));
  for (int col : m.keyCols) {
    EXPECT_EQ(v.Attr(col, 24), A(15, band)) << col;
    // F10 is the one label of three characters and stands at 68 in each layout, so its dash is at
    // 71. F3 at 7 has its dash at 9.
    const int dash = col + (col == 68 ? 3 : 2);
    EXPECT_EQ(v.Char(dash, 24), '-') << col;
    EXPECT_EQ(v.Attr(dash, 24), A(14, band)) << col;
  }
  EXPECT_EQ(v.Attr(9, 24), A(14, band));
  // The bar's 73 columns run from 5 to 77, so 78 must keep the plain screen colour.
  EXPECT_EQ(v.Attr(78, 24), A(7, 0));

  EXPECT_EQ(v.Text(5, 23, 73), std::string(73, '_'));
  EXPECT_EQ(v.Attr(5, 23), A(3, 0));
  EXPECT_EQ(v.Attr(77, 23), A(3, 0));

  EXPECT_EQ(v.Text(12, 25, 18), "F8-TEST ZIPFILE(S)");
  EXPECT_EQ(v.Attr(12, 25), A(15, band));
  EXPECT_EQ(v.Attr(14, 25), A(14, band));
  if (m.password) {
    EXPECT_EQ(v.Text(55, 25, 16), "F9-PASSWORD: OFF");
    EXPECT_EQ(v.Attr(55, 25), A(15, band));
    // "F9-PASSWORD: " takes 13 columns, 55 to 67, so the state starts at 68. It has the colour of
    // the descriptions, not of the key labels.
    EXPECT_EQ(v.Attr(68, 25), A(14, band));
  } else {
    EXPECT_EQ(v.Text(54, 25, 17), "PASSWORD NOT USED");
    EXPECT_EQ(v.Attr(54, 25), A(14, band));
  }
  // Either text ends at column 70, as 55 + 16 - 1 or 54 + 17 - 1, so the same seven columns are
  // left to blank.
  EXPECT_EQ(v.Text(71, 25, 7), std::string(7, ' '));
  EXPECT_EQ(v.Attr(77, 25) >> 4, band);

  vpc::ExpectFrame(v, {9, 15, 73, 22});
  EXPECT_EQ(v.Attr(9, 15), A(11, band));
  EXPECT_EQ(v.Text(33, 15, 18), " DEFAULT    PATHS ");
  EXPECT_EQ(v.Attr(33, 15), A(15, band));
  EXPECT_EQ(v.Text(10, 16, 25), " PKZIP(c) PROGRAM  PATH: ");
  EXPECT_EQ(v.Text(10, 21, 25), " DOS SHELL  PATH & FILE: ");
  EXPECT_EQ(v.Attr(10, 18), A(14, band));
  EXPECT_EQ(v.Text(35, 16, 6), "C:\\PK\\");
  EXPECT_EQ(v.Text(35, 20, 7), "C:\\OUT\\");
  EXPECT_EQ(v.Text(35, 21, 14), "C:\\COMMAND.COM");
  EXPECT_EQ(v.Attr(35, 19), A(11, band));

  const std::string label = m.boxLabel;
  // Only the label is compared, not the blank value that follows it in the table. For Create Zip
  // the twentieth character is already the > sign.
  EXPECT_EQ(v.Text(m.boxCol, 13, 20), label.substr(0, 20));
  EXPECT_EQ(v.Attr(m.boxCol, 13), A(15, nameBg));
  // The value starts one column after the > sign, which is at 46 + 19 = 65 for Create Zip and at
  // 24 + 20 = 44 for the others. The field is 12 wide, so the < sign stands at 78 or 57.
  const int valueCol = m.boxCol == 46 ? 66 : 45;
  EXPECT_EQ(v.Attr(valueCol, 13), A(mode == 7 ? 15 : 14, nameBg));
  EXPECT_EQ(v.Char(valueCol + 12, 13), '<');
  if (m.boxCol == 46) {
    EXPECT_EQ(v.Text(66, 13, 12), "NEW.ZIP     ");
    // Create Zip has a second box on row 13. Its 20 label characters from column 3 put the value
    // at 23.
    EXPECT_EQ(v.Text(3, 13, 34), " SOURCE FILESPEC : >*.*         < ");
    EXPECT_EQ(v.Attr(23, 13), A(mode == 7 ? 15 : 14, nameBg));
  }

  EXPECT_EQ(v.Attr(22, 11), A(11, 0));
  EXPECT_NE(v.Char(22, 11), ' ');
}

// Two modes by three menus give six cases, named like UnzipMode7. The indexes are listed by hand,
// so a new row in kLayouts runs only once its index is added here.
INSTANTIATE_TEST_SUITE_P(BothModes, FrameScreen,
                         ::testing::Combine(::testing::Values(3, 7), ::testing::Values(0, 1, 2)),
                         [](const auto& test) {
                           return std::string(kLayouts[std::get<1>(test.param)].name) + "Mode" +
                                  std::to_string(std::get<0>(test.param));
                         });

// The 15 characters run from column 66 to 80, past the 12-column field, so the Z of .ZIP stands at
// 78, where a shorter name leaves the < sign.
TEST(FrameScreen, MenuBoxValueIsWrittenWholeWithoutCutting) {
  wftest::Pc p;
  p.v.app->vars.ZipName = "ALONGERNAME.ZIP";
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(p.v.Text(65, 13, 16), ">ALONGERNAME.ZIP");
}

}  // namespace
