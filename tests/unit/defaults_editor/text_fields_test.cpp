/*
 * Scripts keystrokes into the two entry boxes, EnterDefaultText and EnterPassword, on a virtual
 * PC, then examines the screen, the cursor and the stored values. Keys are queued before Run,
 * which gives true when the box returned and false when the script ran dry while it still waited.
 * Tests that leave out the carriage return therefore inspect the open box, and those that send it
 * inspect what remains afterwards. The value tables build a new machine for each case, while the
 * layout tests run once in mode 3 and once in mode 7.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defaults_editor/default_text_field.h"
#include "defaults_editor/password_field.h"
#include "support/expect_frame.h"
#include "support/virtual_pc.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;
using namespace ui;
using app::Slot;

// Resizing also cuts, so text longer than 36 characters would lose its end here.
std::string Padded(std::string s) {
  s.resize(36, ' ');
  return s;
}

// The typed text has no carriage return; the loop adds it.
struct DefaultTextCase {
  const char* what;
  int slot;
  std::string typed;
  std::string value;  // before padding
};

TEST(EnterDefaultText, StoresTheTypedValueCleanedAndPadded) {
  // 3 + 32 = 35 characters, the most the field takes. The added backslash then fills the slot's 36
  // exactly, leaving no room for padding.
  const std::string path35 = "C:\\" + std::string(32, 'P');
  const std::vector<DefaultTextCase> cases = {
      {"a path gains its backslash", app::ZipupSourcePath, "D:\\DATA", "D:\\DATA\\"},
      {"a path with its backslash stays", app::ZipupSourcePath, "D:\\DATA\\", "D:\\DATA\\"},
      {"every path slot gains one", app::UnzipTargetPath, "E:\\OUT", "E:\\OUT\\"},
      {"no backslash for a parameter", app::ZipupParameter, "-ex", "-ex"},
      {"no backslash for the shell file", app::DosShellFile, "C:\\COMMAND.COM", "C:\\COMMAND.COM"},
      {"spaces are removed", app::ViewParameter, " -v  -b ", "-v-b"},
      {"spaces are removed before the backslash test", app::PkzipPath, "C:\\PK\\ ", "C:\\PK\\"},
      {"only spaces empty the slot", app::ZipupTargetPath, "   ", ""},
      {"nothing typed keeps the old value", app::ZipupTargetPath, "", "OLD"},
      {"35 characters and the backslash make 36", app::PkzipPath, path35, path35 + "\\"},
      {"the 36th character is ignored", app::StampFilespec, std::string(35, 'x') + "yz",
       std::string(35, 'x')},
  };
  for (const DefaultTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    vpc::VirtualPc v;
    // The old value tells a kept slot from an emptied one: typing nothing must leave OLD, while
    // three spaces must leave 36 blanks.
    v.app->defaults[c.slot] = Padded("OLD");
    v.Type(c.typed + "\r");
    ASSERT_TRUE(v.Run([&] { defaults_editor::EnterDefaultText(*v.app, c.slot); }));
    // A full-width value is compared as it stands, since padding applies only below 36 characters.
    EXPECT_EQ(v.app->defaults[c.slot], c.value.size() < 36 ? Padded(c.value) : c.value);
  }
}

// GoogleTest sets the parameter before it constructs the fixture, so the member initialiser can
// already call GetParam.
struct FieldInMode : ::testing::TestWithParam<int> {
  vpc::VirtualPc v{{.mode = GetParam()}};
  bool mono() const { return GetParam() == 7; }
};

TEST_P(FieldInMode, DefaultTextBoxWaitsInAWhiteField) {
  const int back = mono() ? Black : Blue;
  v.Type("C:");
  ASSERT_FALSE(v.Run([&] { defaults_editor::EnterDefaultText(*v.app, app::PkzipPath); }));
  vpc::ExpectFrame(v, {20, 4, 60, 6});
  EXPECT_EQ(v.Attr(20, 4), A(Brown, back));
  EXPECT_EQ(v.Attr(60, 6), A(Brown, back));
  EXPECT_EQ(v.Text(35, 4, 10), "ENTER TEXT");
  EXPECT_EQ(v.Attr(35, 4), A(Yellow, back));
  // The ten-character title covers columns 35 to 44, so the border has to resume at 45.
  EXPECT_EQ(v.Char(45, 4), 205);
  EXPECT_EQ(v.Char(21, 5), '>');
  EXPECT_EQ(v.Attr(21, 5), A(Yellow, back));
  EXPECT_EQ(v.Char(58, 5), '<');
  EXPECT_EQ(v.Attr(58, 5), A(Yellow, back));
  // The field runs from column 22 to 57, exactly 36 cells between the two markers.
  EXPECT_EQ(v.Text(22, 5, 36), Padded("C:"));
  EXPECT_EQ(v.Attr(22, 5), A(White, back));
  EXPECT_EQ(v.Attr(57, 5), A(White, back));
  EXPECT_EQ(v.Char(59, 5), ' ');
  EXPECT_EQ(v.Attr(59, 5) >> 4, back);
  EXPECT_TRUE(v.pc->video.CursorVisible());
  EXPECT_EQ(v.pc->video.cursorCol, 23);  // zero-based: column 24, after "C:"
  EXPECT_EQ(v.pc->video.cursorRow, 4);
}

TEST_P(FieldInMode, DefaultTextBoxIsClearedToBlackAfterwards) {
  v.Type("C:\\X\r");
  ASSERT_TRUE(v.Run([&] { defaults_editor::EnterDefaultText(*v.app, app::PkzipPath); }));
  // The cleared area is wider than the box: 66 columns from 5 reach 70, and row 7 lies below the
  // frame. The shift drops the foreground, so only the background is pinned to black.
  for (int row = 4; row <= 7; ++row) {
    EXPECT_EQ(v.Text(5, row, 66), std::string(66, ' ')) << row;
    EXPECT_EQ(v.Attr(5, row) >> 4, Black) << row;
    EXPECT_EQ(v.Attr(70, row) >> 4, Black) << row;
  }
  EXPECT_FALSE(v.pc->video.CursorVisible());
  // Zero-based, 0 and 24 are the left column and last row of the whole screen, so the box may not
  // leave its smaller window behind.
  EXPECT_EQ(v.pc->console.WindowLeft(), 0);
  EXPECT_EQ(v.pc->console.WindowBottom(), 24);
}

TEST_P(FieldInMode, PasswordBoxShowsAsterisksOnRed) {
  // The blank is accepted while typing and masked like the rest, giving 7 asterisks and 5 spaces
  // in the 12-cell field. It matters only once Enter is pressed.
  v.Type("s3 cret");
  ASSERT_FALSE(v.Run([&] { defaults_editor::EnterPassword(*v.app); }));
  vpc::ExpectFrame(v, {21, 3, 63, 6});
  EXPECT_EQ(v.Attr(21, 3), A(White, Red));
  EXPECT_EQ(v.Text(23, 4, 38), " Please -ENTER- PASSWORD  MAX(12 CHAR)");
  EXPECT_EQ(v.Attr(23, 4), A(White, Red));
  EXPECT_EQ(v.Char(35, 5), '>');
  EXPECT_EQ(v.Char(48, 5), '<');
  EXPECT_EQ(v.Text(36, 5, 12), "*******     ");
  EXPECT_EQ(v.Attr(47, 5), A(White, Red));
  // The black margin around the box.
  EXPECT_EQ(v.Attr(19, 1), A(LightGrey, Black));
  EXPECT_EQ(v.Attr(65, 7), A(LightGrey, Black));
  EXPECT_EQ(v.Attr(20, 3) >> 4, Black);
  EXPECT_EQ(v.Attr(64, 6) >> 4, Black);
  EXPECT_TRUE(v.pc->video.CursorVisible());
  // Searches the whole screen, not just the field, for the part typed after the blank.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(v.Row(row).find("cret"), std::string::npos) << row;
}

TEST_P(FieldInMode, PasswordBoxIsClearedToBlackAfterwards) {
  v.Type("pw\r");
  ASSERT_TRUE(v.Run([&] { defaults_editor::EnterPassword(*v.app); }));
  for (int row = 1; row <= 7; ++row) {
    // 47 columns from 19 reach 65, which takes in the black margin as well as the box.
    EXPECT_EQ(v.Text(19, row, 47), std::string(47, ' ')) << row;
    EXPECT_EQ(v.Attr(19, row) >> 4, Black) << row;
    EXPECT_EQ(v.Attr(65, row) >> 4, Black) << row;
  }
  EXPECT_FALSE(v.pc->video.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(BothModes, FieldInMode, ::testing::Values(3, 7),
                         [](const auto& p) { return "Mode" + std::to_string(p.param); });

struct PasswordCase {
  const char* what;
  std::string typed;
  std::string password;
};

// An accepted or refused entry ends with both copies equal, and neither is padded, unlike the
// other defaults.
TEST(EnterPassword, SetsThePasswordInForceAndTheStoredOne) {
  const std::vector<PasswordCase> cases = {
      {"a new password replaces both", "n3w", "n3w"},
      {"nothing typed keeps the old one", "", "OLDPASS"},
      // A blank would split the command tail: refused, as nothing typed is.
      {"a password with a blank keeps the old one", "a b", "OLDPASS"},
      {"a trailing blank too", "ab ", "OLDPASS"},
      {"blanks alone too", "   ", "OLDPASS"},
      {"the 13th character is ignored", "123456789012X", "123456789012"},
      {"what was taken back comes back", "abc\b\b\x06", "abc"},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.what);
    vpc::VirtualPc v;
    // The two seeds differ on purpose: a refused entry must leave OLDPASS in both places, which
    // shows that the password in force overwrites the stored one. In the last case two backspaces
    // cut abc to a, and the \x06 key brings back abc.
    v.app->vars.CurrentPassword = "OLDPASS";
    v.app->defaults[app::Password] = "STORED";
    v.Type(c.typed + "\r");
    ASSERT_TRUE(v.Run([&] { defaults_editor::EnterPassword(*v.app); }));
    EXPECT_EQ(v.app->vars.CurrentPassword, c.password);
    EXPECT_EQ(v.app->defaults[app::Password], c.password);
  }
}

}  // namespace
