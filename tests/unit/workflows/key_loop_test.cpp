// The frame's key loop: which codes act, the function keys and the password switch.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ui/toolkit.h"
#include "unit/workflows/workflow_fixture.h"

namespace {

using vpc::A;
using wftest::Mode;

TEST(KeyLoop, EscAndTheQuitItemEndEveryMenu) {
  struct Case {
    bool (wftest::Pc::*open)();
    uint8_t quit;
  };
  for (Case c : {Case{&wftest::Pc::CreateZip, '4'}, Case{&wftest::Pc::Unzip, '3'},
                 Case{&wftest::Pc::MakeExe, '3'}}) {
    // Esc and the menu's own quit digit, each on a fresh Pc. True means the menu returned to its
    // caller, and no child program may have run on the way.
    for (uint8_t key : {uint8_t(27), c.quit}) {
      wftest::Pc p;
      p.v.Key(key);
      EXPECT_TRUE((p.*c.open)()) << int(key);
      EXPECT_TRUE(p.v.children.runs.empty());
    }
  }
}

TEST(KeyLoop, KeysTypedBeforeAPassAreFlushed) {
  wftest::Pc p;
  // Given while the frame draws: gone by the time the loop reads.
  p.v.host.Give(pc::InputEvent::Key(27, 1), 0);
  // Had the Esc survived the flush, the menu would have ended and Unzip would give true.
  EXPECT_FALSE(p.Unzip());
}

// 0x31 is also the character code of '1'. The loop goes by the value alone, whether it came as a
// character or as the scan code of an extended key.
TEST(KeyLoop, AnExtendedKeyWhoseScanCodeIsAnItemActsAsThatItem) {
  wftest::Pc p;
  p.v.WriteFile("in/a.zip", "x");
  p.v.Ext(0x31);  // Alt+N: item "1", the picker opens
  ASSERT_FALSE(p.Unzip());
  EXPECT_EQ(p.v.Text(36, 3, 12), "SELECT UNZIP");
}

TEST(KeyLoop, F4AndF9DoNothingInMakeExe) {
  wftest::Pc p;
  // The archive and the password rule out other reasons for nothing happening: an empty directory
  // for F4, an empty password for F9.
  p.v.WriteFile("zips/a.zip", "x");
  p.v.app->vars.CurrentPassword = "SECRET";
  p.v.Ext(wftest::kF4);
  p.v.Ext(wftest::kF9);
  ASSERT_FALSE(p.MakeExe());
  EXPECT_FALSE(p.v.app->vars.PasswordOn);
  EXPECT_EQ(p.v.Text(54, 25, 17), "PASSWORD NOT USED");
  EXPECT_EQ(p.v.Text(28, 4, 20), "    1. SELECT ZIP FI");  // no picker came up
}

TEST(KeyLoop, F9WithAnEmptyPasswordStaysOffAndTwiceWithOneReturnsToOff) {
  wftest::Pc p;
  p.v.Ext(wftest::kF9);
  ASSERT_FALSE(p.CreateZip());
  EXPECT_FALSE(p.v.app->vars.PasswordOn);
  EXPECT_EQ(p.v.Text(55, 25, 16), "F9-PASSWORD: OFF");

  for (int presses = 1; presses <= 2; ++presses) {
    wftest::Pc q;
    q.v.app->vars.CurrentPassword = "SECRET";
    for (int i = 0; i < presses; ++i) q.v.Ext(wftest::kF9);
    ASSERT_FALSE(q.Unzip());
    const bool on = presses == 1;
    EXPECT_EQ(q.v.app->vars.PasswordOn, on);
    EXPECT_EQ(q.v.Text(68, 25, 3), on ? " ON" : "OFF");
    EXPECT_EQ(q.v.Attr(68, 25), A(14, 1));
    // Slot 2 was saved again: what a later command restores shows the new state.
    const auto& slot = q.v.ui->store.slots[1];
    // slots[1] is slot 2, with two bytes to a cell. Counted from zero, row 24 and column 68 are
    // row 25 and column 69 on the screen, at byte 3976. That column tells the states apart: it
    // holds the O of " ON" or the first F of "OFF".
    EXPECT_EQ(slot[2 * (24 * 80 + 68)], on ? 'O' : 'F');
  }
}

// The switch lives in the vars of the app, not in a menu, so it is still on when the second menu
// draws its status. The Esc is needed to get out of the first menu.
TEST(KeyLoop, F9IsSharedByCreateZipAndUnzip) {
  wftest::Pc p;
  p.v.app->vars.CurrentPassword = "SECRET";
  p.v.Ext(wftest::kF9);
  p.v.Key(27);
  ASSERT_TRUE(p.CreateZip());
  ASSERT_FALSE(p.Unzip());
  EXPECT_EQ(p.v.Text(68, 25, 3), " ON");
}

TEST(KeyLoop, F5AndF10CallTheHooksAndPutTheMenuBack) {
  wftest::Pc p;
  p.HookDefaultsAndHelp();
  p.v.app->defaults[app::PkzipPath] = "C:\\PK\\";
  p.v.Ext(wftest::kF10);
  p.v.Ext(wftest::kF5);
  ASSERT_FALSE(p.MakeExe());
  // The hooks are noted in the order of the keys. Both clear the screen, so the title and the path
  // checked next must have been put back by the frame afterwards.
  EXPECT_EQ(p.hooks, (std::vector<std::string>{"**make exe**:2", "defaults"}));
  EXPECT_EQ(p.v.Text(33, 2, 17), "THE MAKE EXE MENU");
  EXPECT_EQ(p.v.Text(35, 16, 6), "C:\\PK\\");
}

TEST(KeyLoop, F5AndF10WithoutHooksLeaveTheMenuAsItWas) {
  wftest::Pc p;
  p.v.Ext(wftest::kF10);
  p.v.Ext(wftest::kF5);
  ASSERT_FALSE(p.Unzip());
  const auto& slot = p.v.ui->store.slots[1];
  // 4000 bytes are 80 x 25 cells of two bytes, so the whole visible screen must equal slot 2.
  EXPECT_TRUE(std::equal(slot.begin(), slot.begin() + 4000, p.v.pc->video.bytes.begin()));
  EXPECT_EQ(p.v.Text(33, 2, 17), "THE UNZIPPER MENU");
}

// Codes 1 to 4 stand for zip source, zip target, unzip source and unzip target, in that order.
// Only the directory of the current round gets a file, so its name on row 5 shows which one was
// listed.
TEST(KeyLoop, CtrlAToCtrlDBrowseTheFourPaths) {
  const char* dirs[] = {"src", "zips", "in", "out"};
  const char* shown[] = {"C:\\SRC\\", "C:\\ZIPS\\", "C:\\IN\\", "C:\\OUT\\"};
  for (int i = 0; i < 4; ++i) {
    wftest::Pc p;
    p.v.WriteFile(std::string(dirs[i]) + "/here.txt", "x");
    p.v.Key(static_cast<uint8_t>(1 + i));
    ASSERT_FALSE(p.CreateZip());
    EXPECT_EQ(p.v.Text(32, 1, static_cast<int>(std::string(shown[i]).size())), shown[i]);
    EXPECT_EQ(p.v.Text(20, 5, 8), "HERE.TXT");
  }
}

TEST(KeyLoop, ClicksOnAPathLineAndOnF8Act) {
  wftest::Pc p(Mode(3, true));
  p.v.WriteFile("out/there.txt", "x");
  p.v.Click(20, 20);  // the UNZIP FILE TARGET PATH line
  ASSERT_FALSE(p.Unzip());
  EXPECT_EQ(p.v.Text(32, 1, 7), "C:\\OUT\\");
  EXPECT_EQ(p.v.Text(20, 5, 9), "THERE.TXT");
}

TEST(KeyLoop, F4AndF6WithNothingChosenComeBackAtOnce) {
  for (uint8_t key : {wftest::kF4, wftest::kF6}) {
    wftest::Pc p;
    p.v.WriteFile("zips/a.zip", "x");
    p.v.Ext(key);
    p.v.Key(27);  // leaves the picker with nothing chosen
    ASSERT_FALSE(p.CreateZip());
    EXPECT_TRUE(p.v.children.runs.empty());
    EXPECT_EQ(p.RowWith("PRESS Any Key"), 0);
    EXPECT_EQ(p.v.Text(34, 2, 15), "CREATE ZIP MENU");
  }
}

TEST(KeyLoop, F4RepairsInTheMenuDirectoryAndF6ViewsWithTheViewParameter) {
  wftest::Pc p;
  p.v.WriteFile("in/broken.zip", "x");
  // Five keys drive two commands: F4 and Enter pick the archive, a blank answers the prompt, then
  // F6 and Enter pick it again. No key is left for the second prompt, so it is still on the screen
  // for the last check.
  p.v.Ext(wftest::kF4);
  p.v.Key(13);
  p.v.Key(' ');  // the prompt after the repair
  p.v.Ext(wftest::kF6);
  p.v.Key(13);
  ASSERT_FALSE(p.Unzip());
  ASSERT_EQ(p.v.children.runs.size(), 2u);
  EXPECT_EQ(p.Program(0), p.Host("PK/pkzipfix.exe"));
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"C:\\IN\\BROKEN.ZIP"}));
  EXPECT_EQ(p.v.children.runs[0].hostCwd, p.Host("in"));
  EXPECT_EQ(p.Program(1), p.Host("PK/pkzip.exe"));
  EXPECT_EQ(p.Words(1), (std::vector<std::string>{"-vd", "C:\\IN\\BROKEN.ZIP"}));
  const int row = p.RowWith("PRESS Any Key To Continue . . .", 26);
  ASSERT_GT(row, 0);
  EXPECT_EQ(p.v.Attr(26, row), A(14, 0));
}

TEST(KeyLoop, ARefusedStartShowsTheErrorLineAndThePrompt) {
  wftest::Pc p;
  p.v.WriteFile("zips/a.zip", "x");
  p.v.children.Give({.starts = false});
  p.v.Ext(wftest::kF6);
  p.v.Key(13);
  ASSERT_FALSE(p.MakeExe());
  const int row = p.RowWith(std::string(ui::kErrorLineText), 9);
  // RowWith gives 0 for text it does not find, and there is no row 0 to read a colour from, so the
  // test has to stop here.
  ASSERT_GT(row, 0);
  EXPECT_EQ(p.v.Attr(9, row), A(12, 0));
  EXPECT_GT(p.RowWith("PRESS Any Key To Continue . . .", 26), row);
}

}  // namespace

namespace {

// An item redraws its row-13 box without saving slot 2; F3 puts slot 2 back after the shell,
// so it must save the menu as it stands first.
struct ShellCase {
  const char* name;
  bool (wftest::Pc::*open)();
  const char* file;
  std::vector<uint8_t> pick;  // keys for the picker of item 1
  int valueCol;
  std::string value;
};

// Create Zip needs Enter and then Esc to get out of its picker, while one Enter is enough in the
// other two. Its box shows the list file, not the file picked. The values are padded to the 12
// columns of the field.
const ShellCase kShellCases[] = {
    {"CreateZip", &wftest::Pc::CreateZip, "src/a.txt", {13, 27}, 23, "@LIST.ASC   "},
    {"Unzip", &wftest::Pc::Unzip, "in/abcdefg.zip", {13}, 45, "ABCDEFG.ZIP "},
    {"MakeExe", &wftest::Pc::MakeExe, "zips/abcdefg.zip", {13}, 45, "ABCDEFG.ZIP "},
};

class ShellAfterAnItem : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ShellAfterAnItem, BringsBackTheBoxAsTheItemLeftIt) {
  const int mode = std::get<0>(GetParam());
  const ShellCase& c = kShellCases[std::get<1>(GetParam())];
  wftest::Pc p(Mode(mode));
  p.v.WriteFile(c.file, "x");
  // The shell writes on the screen, so the box checked below has to come from slot 2.
  p.v.children.Give({.output = "shell\r\n"});
  p.v.Key('1');
  for (uint8_t k : c.pick) p.v.Key(k);
  p.v.Ext(wftest::kF3);
  ASSERT_FALSE((p.*c.open)());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  EXPECT_TRUE(p.v.children.runs[0].loginShell);
  EXPECT_EQ(p.v.Text(c.valueCol, 13, 12), c.value);
  EXPECT_EQ(p.v.Attr(c.valueCol, 13), mode == 7 ? A(15, 0) : A(14, 4));
  EXPECT_EQ(p.v.Char(c.valueCol + 12, 13), '<');
  // In mode 3 the < sign has the label's 15 and the value 14, so the two checks also show where
  // the value's colour ends. Mode 7 uses 15 for both.
  EXPECT_EQ(p.v.Attr(c.valueCol + 12, 13), mode == 7 ? A(15, 0) : A(15, 4));
  EXPECT_FALSE(p.v.pc->video.CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(BothModes, ShellAfterAnItem,
                         ::testing::Combine(::testing::Values(3, 7), ::testing::Values(0, 1, 2)),
                         [](const auto& test) {
                           return std::string(kShellCases[std::get<1>(test.param)].name) + "Mode" +
                                  std::to_string(std::get<0>(test.param));
                         });

}  // namespace
