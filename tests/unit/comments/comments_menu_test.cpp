// The ZIP comments menu: its screen, its four items, F5's extra step, the stamp-or-strip
// question, and the wiring to main-menu item 4.
#include <gtest/gtest.h>

#include <string>

#include "comments/comments_menu.h"
#include "comments/comments_screens.h"
#include "comments_fixture.h"
#include "support/expect_frame.h"
#include "unit/workflows/workflow_fixture.h"

namespace {

using namespace commtest;
using vpc::A;

// The menu wired as main-menu item 4 opens it, over the workflows' directories.
struct MenuPc {
  wftest::Pc p;
  // Refers to the machine inside p, so p must stay declared first: members are built in the order
  // in which they stand.
  vpc::VirtualPc& v = p.v;
  explicit MenuPc(vpc::Options o = wftest::Mode(3)) : p(o) {
    v.app->defaults[app::StampFilespec] = "C:\\PK\\SAMCOM.TXT";
    v.WriteFile("PK/SAMCOM.TXT", "The sample comment.\r\n");
    comments::InstallCommentsScreens(v.app->screens);
  }
  // Returns true when the menu was left, and false when it still waited for a key after the script
  // ran out. Tests that expect false do so to stop on a drawn screen and inspect it.
  bool Menu() { return v.Run([&] { v.app->screens.comments(*v.app); }); }
  // The host directory is lower case, while programs are given it as C:\ZIPS.
  std::string ZipPath(const std::string& name) const { return (v.root() / "zips" / name).string(); }
  // One stored file of 500 bytes is enough, since these tests look at the comment. A failed ASSERT
  // ends only this helper, and the calling test goes on.
  void MakeZip(const std::string& name) {
    std::filesystem::create_directories(v.root() / "src");
    v.WriteFile("src/f.txt", Filler(500));
    ASSERT_EQ(RunTool({"zip", "-q0", ZipPath(name), "f.txt"}, (v.root() / "src").string()).exitCode, 0);
  }
  std::string CommentIn(const std::string& name) { return Judge(ZipPath(name)).pythonComment; }
};

// MenuPc stays apart from the gtest fixture so that ClickOutcome can build as many machines as it
// needs within a single test.
struct MenuTest : ::testing::Test, MenuPc {
  explicit MenuTest(vpc::Options o = wftest::Mode(3)) : MenuPc(o) {}
};

TEST_F(MenuTest, DrawsItsTitleItemsBarAndTheCommentFileBox) {
  v.app->vars.CommentFile = "C:\\PK\\OLD.TXT";
  // With no key given, the run stops at the menu's first wait, just after it has drawn itself.
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");
  EXPECT_EQ(v.Attr(33, 2), A(14, 1));
  const char* items[] = {"1. SELECT TXT FILE", "2. STAMP/STRIP ZIP(S)", "3. ENTER COMMENTS", "4. QUIT"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v.Text(32, 4 + i, static_cast<int>(std::string(items[i]).size())), items[i]);
    EXPECT_EQ(v.Attr(32, 4 + i), A(15, 1));
  }
  EXPECT_EQ(v.Text(28, 8, 10), std::string(10, ' '));  // no prompt line
  // The 73 characters fill columns 5 to 77, which puts F3 at column 7, F4 at 23, F5 at 42, F6 at
  // 57 and F10 at 68.
  EXPECT_EQ(v.Text(5, 24, 73),
            "  F3-DOS SHELL    F4-FIX ZIP FILE    F5-CHG.DEF.    F6-VIEW    F10-HELP  ");
  EXPECT_EQ(v.Attr(7, 24), A(15, 1));   // "F3"
  EXPECT_EQ(v.Attr(9, 24), A(14, 1));   // "-DOS SHELL"
  EXPECT_EQ(v.Attr(23, 24), A(15, 1));  // "F4"
  EXPECT_EQ(v.Attr(25, 24), A(14, 1));  // "-FIX ZIP FILE"
  EXPECT_EQ(v.Text(54, 25, 17), "PASSWORD NOT USED");
  // Opening resets the comment file to the default.
  EXPECT_EQ(v.app->vars.CommentFile, "C:\\PK\\SAMCOM.TXT");
  EXPECT_EQ(v.Text(31, 13, 16), "C:\\PK\\SAMCOM.TXT");
}

struct MenuModes : MenuTest, ::testing::WithParamInterface<int> {
  MenuModes() : MenuTest(wftest::Mode(GetParam())) {}
};

TEST_P(MenuModes, ColoursOfTheMenuBoxBarsAndCommentFileBox) {
  const bool mono = GetParam() == 7;
  // Backgrounds of the menu box, the two bottom bars and the comment file box. The foregrounds are
  // the same in both modes, except that of the file name.
  const int box = mono ? 6 : 1, band = mono ? 0 : 1, nameBg = mono ? 0 : 4;
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.Attr(21, 2), A(11, box));
  EXPECT_EQ(v.Attr(33, 2), A(14, box));
  for (int row = 4; row <= 7; ++row) EXPECT_EQ(v.Attr(32, row), A(15, box)) << row;
  // Key labels in white, what they do in yellow: F3, F4, F5, F6, F10.
  for (int col : {7, 23, 42, 57, 68}) {
    EXPECT_EQ(v.Attr(col, 24), A(15, band)) << col;
    // "F10" is one character longer than the other labels, so its dash is at 71, while that of
    // "F3" is at 9.
    const int dash = col + (col == 68 ? 3 : 2);
    EXPECT_EQ(v.Char(dash, 24), '-') << col;
    EXPECT_EQ(v.Attr(dash, 24), A(14, band)) << col;
  }
  EXPECT_EQ(v.Attr(21, 24), A(15, band));  // the blanks that lead "  F4"
  EXPECT_EQ(v.Attr(77, 24), A(14, band));
  EXPECT_EQ(v.Attr(54, 25), A(14, band));
  // The upper four bits hold the background; the foreground of this blank cell does not matter.
  EXPECT_EQ(v.Attr(53, 25) >> 4, band);
  // These 21 characters end with '>' at column 30, so the name has columns 31 to 69 before the
  // closing '<'.
  EXPECT_EQ(v.Text(10, 13, 21), " COMMENT TXT FILE:  >");
  EXPECT_EQ(v.Attr(10, 13), A(15, nameBg));
  EXPECT_EQ(v.Attr(30, 13), A(15, nameBg));
  EXPECT_EQ(v.Attr(31, 13), A(mono ? 15 : 14, nameBg));
  EXPECT_EQ(v.Text(31, 13, 16), "C:\\PK\\SAMCOM.TXT");
  EXPECT_EQ(v.Char(70, 13), '<');
  EXPECT_EQ(v.Attr(70, 13), A(15, nameBg));
  EXPECT_EQ(v.Attr(71, 13), A(15, nameBg));
}

// Names the cases Mode3 and Mode7; without this function gtest would number them 0 and 1.
INSTANTIATE_TEST_SUITE_P(BothModes, MenuModes, ::testing::Values(3, 7),
                         [](const auto& test) { return "Mode" + std::to_string(test.param); });

TEST_F(MenuTest, QuitAndEscLeave) {
  for (uint8_t k : {uint8_t('4'), uint8_t(27)}) {
    v.Key(k);
    EXPECT_TRUE(Menu());
  }
}

// The first run is left with 4 and keeps the choice. The second gets no keys, so the reset it
// shows can only come from opening the menu.
TEST_F(MenuTest, ItemOneSetsTheCommentFileAndReopeningResetsIt) {
  v.WriteFile("PK/NOTE.TXT", "a note");
  v.Key('1');
  v.Key(13);  // the first text file: NOTE.TXT
  v.Key('4');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(v.app->vars.CommentFile, "C:\\PK\\NOTE.TXT");
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.app->vars.CommentFile, "C:\\PK\\SAMCOM.TXT");
}

// The first visit chooses NOTE.TXT, so the default found at the end was put back by Esc and is not
// just left over from opening the menu.
TEST_F(MenuTest, ItemOneLeftWithEscTakesTheDefault) {
  v.WriteFile("PK/NOTE.TXT", "a note");
  v.Key('1');
  v.Key(13);
  v.Key('1');
  v.Key(27);
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.app->vars.CommentFile, "C:\\PK\\SAMCOM.TXT");
  EXPECT_EQ(v.Text(31, 13, 16), "C:\\PK\\SAMCOM.TXT");
}

TEST_F(MenuTest, AChosenTextFileIsStampedIntoAMarkedArchive) {
  v.WriteFile("PK/NOTE.TXT", "chosen note");
  MakeZip("A.ZIP");
  MakeZip("B.ZIP");
  v.Key('1');
  v.Key(13);   // NOTE.TXT
  v.Key('2');
  v.Key(13);   // mark A.ZIP
  v.Key(27);   // leave the picker
  v.Key('1');  // stamp
  v.Key(13);   // the key wait after the stamp
  ASSERT_FALSE(Menu());
  EXPECT_EQ(CommentIn("A.ZIP"), Hex("chosen note"));
  // B.ZIP was never marked, so its empty comment shows that the run keeps to the marked archives.
  EXPECT_EQ(CommentIn("B.ZIP"), "");
  EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");  // slot 2 back
}

TEST_F(MenuTest, StarMarksEveryArchiveAndTheQuestionShowsTheirNumber) {
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) MakeZip(n);
  v.Key('2');
  // The star leads straight to the question, whereas marking with Enter needs an Esc to leave the
  // picker. The script ends here, so the question stays on screen.
  v.Key('*');
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.Text(47, 14, 3), "  3");
  EXPECT_EQ(v.Attr(47, 14), A(14, 1));
  EXPECT_EQ(v.Text(23, 8, 38), " 1 = STAMP    2 = STRIP       Q = QUIT");
  EXPECT_EQ(v.Attr(23, 8), A(15, 4));
  EXPECT_EQ(v.Text(24, 9, 37), "*  *  *  *  *  *  *  *  *  *  *  *  *");
  vpc::ExpectFrame(v, {21, 7, 63, 10});
  // These two points lie two columns and two rows outside opposite corners of the frame, on the
  // surround; column 22 of row 9 is inside it.
  EXPECT_EQ(v.Attr(19, 5), A(14, 3));
  EXPECT_EQ(v.Attr(65, 12), A(14, 3));
  EXPECT_EQ(v.Attr(22, 9), A(14, 4));
}

TEST_F(MenuTest, EveryMarkedArchiveIsStampedWithTheSampleComment) {
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) MakeZip(n);
  v.Key('2');
  v.Key('*');
  v.Key('1');
  v.Key(13);  // the one key wait, after the last
  ASSERT_FALSE(Menu());
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) EXPECT_EQ(CommentIn(n), Hex("The sample comment.\r\n")) << n;
  EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");
}

// F10 and Alt+N come before each real answer. If the question took the scan code 49 for the
// character "1", it would stamp A.ZIP and the byte comparison would fail.
TEST_F(MenuTest, AnsweringQuitOrEscOrAnExtendedKeyTouchesNoArchive) {
  MakeZip("A.ZIP");
  const std::string old = v.ReadFile("zips/A.ZIP");
  for (uint8_t answer : {uint8_t('Q'), uint8_t('q'), uint8_t(27)}) {
    v.Key('2');
    v.Key(13);
    v.Key(27);
    v.Ext(wftest::kF10);
    v.Key(0, 49);  // Alt+N: its scan code is the code of "1"
    v.Key(answer);
    ASSERT_FALSE(Menu());
    EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");
    EXPECT_TRUE(v.ReadFile("zips/A.ZIP") == old);
    EXPECT_TRUE(v.children.runs.empty());
  }
}

TEST_F(MenuTest, NoArchiveMarkedRunsNothing) {
  MakeZip("A.ZIP");
  v.Key('2');
  v.Key(27);  // no mark
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");
  // The question must not have been drawn: with nothing marked, leaving the picker leads back to
  // the menu.
  EXPECT_NE(v.Text(23, 8, 10), " 1 = STAMP");
}

TEST_F(MenuTest, ItemThreeRunsTheArchiversCommentSwitchAndComesBackAtOnce) {
  MakeZip("A.ZIP");
  v.children.Give({.output = "enter new zip file comment\r\n"});
  v.Key('3');
  v.Key(13);
  ASSERT_FALSE(Menu());
  ASSERT_EQ(v.children.runs.size(), 1u);
  EXPECT_EQ(p.Program(0), p.Host("PK/pkzip.exe"));
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"C:\\ZIPS\\A.ZIP", "-z"}));
  EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");
  // RowWith gives 0 when no row holds the text, so there was no key wait after the program.
  EXPECT_EQ(p.RowWith("PRESS Any Key"), 0);
}

TEST_F(MenuTest, ItemThreeWithAProgramThatWillNotStartShowsTheErrorLine) {
  MakeZip("A.ZIP");
  // The child fails to start. No key follows the choice, so the run stops at the error's key wait
  // and its lines can still be read.
  v.children.Give({.starts = false});
  v.Key('3');
  v.Key(13);
  ASSERT_FALSE(Menu());
  EXPECT_NE(p.RowWith("        An ERROR has occurred"), 0);
  EXPECT_NE(p.RowWith("PRESS Any Key To Continue . . .", 26), 0);
}

TEST_F(MenuTest, ItemThreeWithoutAChoiceRunsNothing) {
  MakeZip("A.ZIP");
  v.Key('3');
  v.Key(27);
  ASSERT_FALSE(Menu());
  EXPECT_TRUE(v.children.runs.empty());
  EXPECT_EQ(v.Text(33, 2, 17), "ZIP COMMENTS MENU");
}

TEST_F(MenuTest, F9ChangesNothing) {
  // With a password present, F9 would have something to switch on, so PasswordOn staying false
  // shows that the key does nothing here.
  v.app->vars.CurrentPassword = "PW";
  v.Ext(wftest::kF9);
  ASSERT_FALSE(Menu());
  EXPECT_FALSE(v.app->vars.PasswordOn);
  EXPECT_EQ(v.Text(54, 25, 17), "PASSWORD NOT USED");
}

TEST_F(MenuTest, AfterF5TheBoxShowsTheDefaultAgain) {
  // The hooks stand in for the defaults and help screens and note each opening in p.hooks.
  p.HookDefaultsAndHelp();
  v.WriteFile("PK/NOTE.TXT", "a note");
  v.Key('1');
  v.Key(13);
  v.Ext(wftest::kF5);
  ASSERT_FALSE(Menu());
  EXPECT_EQ(p.hooks, std::vector<std::string>{"defaults"});
  EXPECT_EQ(v.app->vars.CommentFile, "C:\\PK\\SAMCOM.TXT");
  EXPECT_EQ(v.Text(31, 13, 16), "C:\\PK\\SAMCOM.TXT");
  // The default name has 16 characters and ends at column 46, so the cells after it must be blank.
  EXPECT_EQ(v.Text(47, 13, 4), "    ");
}

TEST_F(MenuTest, F10OpensTheMenusHelpSection) {
  p.HookDefaultsAndHelp();
  v.Ext(wftest::kF10);
  ASSERT_FALSE(Menu());
  EXPECT_EQ(p.hooks, std::vector<std::string>{"**zip comments**:2"});
}

struct MonoMenuTest : MenuTest {
  MonoMenuTest() : MenuTest(wftest::Mode(7)) {}
};

TEST_F(MonoMenuTest, TheQuestionKeepsTheBackgroundItFindsInMode7) {
  MakeZip("A.ZIP");
  v.Key('2');
  v.Key('*');
  ASSERT_FALSE(Menu());
  EXPECT_EQ(v.Text(47, 14, 3), "  1");
  // The lower four bits are the foreground, still 14 as in mode 3. The background only has to
  // differ from the 1 that mode 3 shows here.
  EXPECT_EQ(v.Attr(47, 14) & 0x0F, 14);
  EXPECT_NE(v.Attr(47, 14) >> 4, 1);
}

struct MouseMenuTest : MenuTest {
  MouseMenuTest() : MenuTest(wftest::Mode(3, true)) {}
};

// What one click on the menu does: the programs it ran and the screens it opened.
std::string ClickOutcome(int col, int row) {
  // A new machine for each click, so that runs and hooks hold nothing from an earlier one.
  MenuPc t(wftest::Mode(3, true));
  t.p.HookDefaultsAndHelp();
  t.MakeZip("A.ZIP");
  t.v.Click(col, row);
  t.v.Key(13);  // chooses A.ZIP where a picker opened; else ignored
  t.v.Key(27);  // ends a key wait, or leaves the menu
  t.v.Key(27);
  t.Menu();
  std::string what;
  for (const auto& run : t.v.children.runs) what += std::filesystem::path(run.hostProgram).filename().string();
  // The help hook records a section name, so anything but "defaults" counts as help. An empty
  // result means that the click started nothing.
  for (const std::string& h : t.p.hooks) what += h == "defaults" ? h : "help";
  return what;
}

TEST(MouseMenuZones, AnswerOnTheirOwnColumnsOnly) {
  struct Case {
    int col, row;
    const char* what;
  } cases[] = {
      {32, 6, "pkzip.exe"},    {48, 6, "pkzip.exe"},    {49, 6, ""},  // "3. ENTER COMMENTS"
      {24, 24, "pkzipfix.exe"}, {37, 24, "pkzipfix.exe"}, {23, 24, ""},  // F4: from column 24
      {43, 24, "defaults"},    {52, 24, "defaults"},    {42, 24, ""},  // F5: from column 43
      {68, 24, "help"},        {75, 24, "help"},        {76, 24, ""},
      {55, 25, ""},  // no zone for F9
  };
  // Most zones are tried at their first and last columns and one column outside. "3. ENTER
  // COMMENTS" has 17 characters and answers from 32 to 48; F4 answers only from 24, although its
  // label begins at 23.
  for (const Case& c : cases)
    EXPECT_EQ(ClickOutcome(c.col, c.row), c.what) << c.col << "," << c.row;
}

TEST_F(MouseMenuTest, TheQuestionsZonesAnswerClicks) {
  MakeZip("A.ZIP");
  MakeZip("B.ZIP");
  v.Key('2');
  v.Key('*');
  // Quitting leads back to the menu, where the next '2' opens the picker again. Were this click
  // ignored, that '2' would answer STRIP and the final check would find no comment.
  v.Click(56, 8);  // "Q = QUIT"
  v.Key('2');
  v.Key('*');
  v.Click(28, 8);  // "1 = STAMP"
  v.Key(13);
  ASSERT_FALSE(Menu());
  for (const char* n : {"A.ZIP", "B.ZIP"}) EXPECT_EQ(CommentIn(n), Hex("The sample comment.\r\n")) << n;
}

}  // namespace
