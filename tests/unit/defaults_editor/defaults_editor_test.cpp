#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/settings.h"
#include "defaults_editor/defaults_editor.h"
#include "defaults_editor/defaults_texts.h"
#include "defaults_editor/mouse_motion.h"
#include "help/help_viewer.h"
#include "support/expect_frame.h"
#include "support/virtual_pc.h"
#include "ui/key_codes.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;
using ui::kEnter;
using ui::kEsc;
using ui::kScanDown;
using ui::kScanUp;

constexpr uint8_t kBar = A(0, 7);
constexpr uint8_t kRow = A(11, 1);

// Started in C:\WORK without a settings file: every path is C:\WORK\.
struct EditorRig {
  vpc::VirtualPc v;
  explicit EditorRig(vpc::Options o = {.startDir = "work"}) : v(o) {
    v.Run([&] { app::LoadSettings(*v.app); });
  }
  // Runs the editor until the script runs dry; true when it returned.
  bool Edit() { return v.Run([&] { defaults_editor::EditDefaults(*v.app); }); }
  // The rows whose value stands in the bar's colours.
  std::vector<int> BarRows() const {
    std::vector<int> rows;
    for (int n = 1; n <= 11; ++n)
      if (v.Attr(35, 8 + n) == kBar) rows.push_back(n);
    return rows;
  }
  bool EverShown(const std::string& text) const {
    for (const pc::VideoMemory& f : v.host.frames)
      for (int row = 0; row < 25; ++row) {
        std::string r;
        for (int col = 0; col < 80; ++col) r.push_back(static_cast<char>(f.Char(col, row)));
        if (r.find(text) != std::string::npos) return true;
      }
    return false;
  }
  std::string Settings() const { return v.ReadFile("work/velmore.cfg"); }
};

struct EditorTest : EditorRig, ::testing::Test {};

std::string Padded(const std::string& s) { return s + std::string(36 - s.size(), ' '); }

TEST_F(EditorTest, DrawsTheElevenDefaultsWithTheBarOnRowOne) {
  ASSERT_FALSE(Edit());
  vpc::ExpectFrame(v, {9, 8, 73, 20});
  EXPECT_EQ(v.Attr(9, 8), A(11, 1));
  EXPECT_EQ(v.Text(30, 8, 23), " DEFAULT    PARAMETERS ");
  EXPECT_EQ(v.Attr(30, 8), A(15, 1));
  for (int n = 1; n <= 11; ++n) {
    EXPECT_EQ(v.Text(10, 8 + n, 25), defaults_editor::kRowLabels[n - 1]);
    EXPECT_EQ(v.Attr(10, 8 + n), A(14, 1)) << n;
    EXPECT_EQ(v.Attr(70, 8 + n), n == 1 ? kBar : kRow) << n;  // 36 columns of value
  }
  EXPECT_EQ(v.Text(35, 9, 36), Padded("C:\\WORK\\"));
  EXPECT_EQ(v.Text(35, 14, 36), Padded("C:\\COMMAND.COM"));
  EXPECT_EQ(v.Text(35, 16, 36), Padded("-e"));
  EXPECT_EQ(v.Text(35, 19, 36), Padded("**********"));  // the built-in password, masked
  EXPECT_EQ(v.Attr(35, 19), kRow);
  EXPECT_EQ(v.Text(5, 24, 73), "  F3-DOS SHELL    CRSR U/D-SELECT    ENTER-EDIT    F10-HELP    ESC-QUIT  ");
  EXPECT_EQ(v.Attr(7, 24), A(15, 1));
  EXPECT_EQ(v.Attr(9, 24), A(14, 1));
  EXPECT_EQ(v.Attr(23, 24), A(11, 1));  // "CRSR"
  EXPECT_EQ(v.Attr(56, 24), A(15, 1));  // "F10"
  EXPECT_EQ(v.Attr(59, 24), A(14, 1));
  EXPECT_EQ(v.Attr(68, 24), A(15, 1));  // "ESC"
  EXPECT_EQ(v.Attr(71, 24), A(14, 1));
  EXPECT_EQ(v.Text(5, 23, 73), std::string(73, '_'));
  EXPECT_EQ(v.Attr(5, 23), A(3, 0));
  EXPECT_EQ(v.Attr(1, 1) >> 4, 0);
  EXPECT_FALSE(EverShown("BLUEHARBOR"));
  EXPECT_FALSE(v.pc->video.CursorVisible());
  // The screen in slot 3 is the one drawn, before the bar.
  EXPECT_EQ(v.ui->store.slots[2][defaults_editor::kValueCol * 2 - 1 + 8 * 160], kRow);
}

TEST(EditorMono, UsesBlackWhereColourUsesBlue) {
  EditorRig r(vpc::Options{.mode = 7, .mouse = false, .startDir = "work"});
  ASSERT_FALSE(r.Edit());
  EXPECT_EQ(r.v.Attr(9, 8), A(11, 0));
  EXPECT_EQ(r.v.Attr(10, 9), A(14, 0));
  EXPECT_EQ(r.v.Attr(35, 9), kBar);
  EXPECT_EQ(r.v.Attr(35, 10), A(11, 0));
  EXPECT_EQ(r.v.Attr(7, 24), A(15, 0));
  // Leaving writes the row in light cyan and keeps the bar's grey under it.
  EditorRig esc(vpc::Options{.mode = 7, .mouse = false, .startDir = "work"});
  esc.v.Ext(kScanDown);
  esc.v.Key(kEsc);
  ASSERT_TRUE(esc.Edit());
  EXPECT_EQ(esc.v.Attr(35, 10), A(11, 7));
  EXPECT_EQ(esc.v.Attr(35, 9), A(11, 0));
}

struct MoveCase {
  std::vector<uint8_t> scans;
  int row;
};

TEST(EditorBar, UpAndDownWrapAround) {
  const MoveCase cases[] = {
      {{kScanUp}, 11},
      {{kScanDown}, 2},
      {{kScanUp, kScanDown}, 1},
      {std::vector<uint8_t>(10, kScanDown), 11},
      {std::vector<uint8_t>(11, kScanDown), 1},
      {{kScanUp, kScanUp}, 10},
  };
  for (const MoveCase& c : cases) {
    EditorRig r;
    for (uint8_t s : c.scans) r.v.Ext(s);
    ASSERT_FALSE(r.Edit());
    EXPECT_EQ(r.BarRows(), std::vector<int>{c.row}) << c.scans.size();
    // The row the bar left is back in the normal colours.
    for (int n = 1; n <= 11; ++n) {
      if (n != c.row) {
        EXPECT_EQ(r.v.Attr(35, 8 + n), kRow) << n;
      }
    }
  }
}

TEST_F(EditorTest, EscWithoutAnEditAsksNothingAndWritesNothing) {
  v.Ext(kScanDown);
  v.Key(kEsc);
  ASSERT_TRUE(Edit());
  EXPECT_FALSE(EverShown("SAVE DEFAULTS"));
  EXPECT_FALSE(std::filesystem::exists(v.root() / "work/velmore.cfg"));
  // The padding is gone again.
  EXPECT_EQ(v.app->defaults[app::PkzipPath], "C:\\WORK\\");
  EXPECT_EQ(v.app->defaults[app::Password], "BLUEHARBOR");
  EXPECT_EQ(v.Attr(35, 10), kRow);  // the last row written back in light cyan
}

std::string SavedFile(const std::vector<std::string>& slots) {
  std::string s;
  for (const std::string& l : slots) s += l + "\r\n";
  return s;
}

const std::vector<std::string> kBuiltIn = {"C:\\WORK\\", "C:\\WORK\\", "C:\\WORK\\", "C:\\WORK\\", "C:\\WORK\\",
                                           "C:\\COMMAND.COM", "-uz", "-e", "-vd", "C:\\WORK\\samcom.txt",
                                           "BLUEHARBOR"};

struct AnswerCase {
  uint8_t key;
  bool saves;
};

TEST(EditorSave, AnEmptyEntryStillAsksAndOnlyYSaves) {
  const AnswerCase cases[] = {{'Y', true},  {'y', true},    {'N', false},    {'n', false},
                              {kEnter, false}, {kEsc, false}, {' ', false}};
  for (const AnswerCase& c : cases) {
    EditorRig r;
    r.v.Key(kEnter);  // edit row 1 ...
    r.v.Key(kEnter);  // ... and enter nothing
    r.v.Key(kEsc);
    r.v.Key('x');  // not an answer
    r.v.Key(c.key);
    ASSERT_TRUE(r.Edit()) << c.key;
    EXPECT_TRUE(r.EverShown("SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ?"));
    EXPECT_EQ(std::filesystem::exists(r.v.root() / "work/velmore.cfg"), c.saves) << c.key;
    if (c.saves) {
      EXPECT_EQ(r.Settings(), SavedFile(kBuiltIn));
      struct stat st {};
      ASSERT_EQ(stat((r.v.root() / "work/velmore.cfg").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds the password
    }
    EXPECT_EQ(r.v.app->defaults[app::PkzipPath], "C:\\WORK\\");
  }
}

TEST_F(EditorTest, TheSaveQuestionStandsOnRowSix) {
  v.Key(kEnter);
  v.Key(kEnter);
  v.Key(kEsc);
  ASSERT_FALSE(Edit());
  EXPECT_EQ(v.Text(20, 6, 41), "SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ?");
  EXPECT_EQ(v.Attr(20, 6), A(12, 0));
  EXPECT_EQ(v.Attr(60, 6), 0x80 | A(12, 0));
  EXPECT_EQ(v.pc->mouse.X(), 496);
  EXPECT_EQ(v.pc->mouse.Y(), 40);
}

TEST_F(EditorTest, EditedValuesAreSavedWithoutPaddingOrBlanks) {
  v.Ext(kScanDown);
  v.Ext(kScanDown);  // row 3, ZIPUP FILE TARGET PATH
  v.Key(kEnter);
  v.Type("C:\\OUT DIR");
  v.Key(kEnter);
  v.Key(kEsc);
  v.Key('y');
  ASSERT_TRUE(Edit());
  std::vector<std::string> expected = kBuiltIn;
  expected[2] = "C:\\OUTDIR\\";
  EXPECT_EQ(Settings(), SavedFile(expected));
  EXPECT_EQ(v.app->defaults[app::ZipupTargetPath], "C:\\OUTDIR\\");
}

TEST_F(EditorTest, AFolderTypedByItsLongNameIsSavedUnderItsAlias) {
  v.WriteFile("work/Holiday Photos/beach.jpg", "sand");
  v.Ext(kScanDown);
  v.Ext(kScanDown);  // row 3, ZIPUP FILE TARGET PATH
  v.Key(kEnter);
  v.Type("Holiday Photos");
  v.Key(kEnter);
  v.Ext(kScanDown);  // row 4, UNZIP FILE SOURCE PATH
  v.Key(kEnter);
  v.Type("c:\\work\\holiday photos\\");
  v.Key(kEnter);
  v.Key(kEsc);
  v.Key('y');
  ASSERT_TRUE(Edit());
  // Not HOLIDAYPHOTOS\, a folder that is not there.
  EXPECT_EQ(v.app->defaults[app::ZipupTargetPath], "HOLIDA~1\\");
  EXPECT_EQ(v.app->defaults[app::UnzipSourcePath], "c:\\WORK\\HOLIDA~1\\");
}

TEST_F(EditorTest, ThePasswordIsOnlyEverShownAsAsterisks) {
  v.Ext(kScanUp);  // row 11
  v.Key(kEnter);
  v.Type("s3cretpw");
  v.Key(kEnter);
  ASSERT_FALSE(Edit());
  EXPECT_EQ(v.Text(35, 19, 36), Padded("********"));
  EXPECT_EQ(v.Attr(35, 19), kBar);
  EXPECT_FALSE(EverShown("s3cret"));
  EXPECT_FALSE(EverShown("BLUEHARBOR"));
  EXPECT_EQ(v.app->vars.CurrentPassword, "s3cretpw");
  // A password with a blank would be split by the command tail: the field keeps the one
  // in force, and that is what is saved.
  v.Ext(kScanUp);
  v.Key(kEnter);
  v.Type("other pw");
  v.Key(kEnter);
  v.Key(kEsc);
  v.Key('Y');
  EditorRig& r = *this;
  ASSERT_TRUE(r.Edit());
  EXPECT_FALSE(EverShown("other"));
  EXPECT_EQ(v.app->vars.CurrentPassword, "s3cretpw");
  EXPECT_EQ(v.app->defaults[app::Password], "s3cretpw");
  EXPECT_NE(Settings().find("\r\ns3cretpw\r\n"), std::string::npos);
}

TEST(EditorMotion, SumsPastTenMoveTheBarAndTheOtherWayStartsAgain) {
  struct Case {
    std::vector<int> readings;
    std::vector<uint8_t> keys;  // what each reading gives
  } cases[] = {
      {{16}, {ui::kMouseDown}},  // one row down on the terminal
      {{-16}, {ui::kMouseUp}},
      {{10}, {ui::kNothingCame}},  // only past 10
      {{6, 5}, {ui::kNothingCame, ui::kMouseDown}},
      {{6, -4, 6}, {ui::kNothingCame, ui::kNothingCame, ui::kNothingCame}},
      {{-6, 4, -6}, {ui::kNothingCame, ui::kNothingCame, ui::kNothingCame}},
      {{6, 0, 5}, {ui::kNothingCame, ui::kNothingCame, ui::kMouseDown}},  // no motion keeps the sum
      {{16, 6, 5}, {ui::kMouseDown, ui::kNothingCame, ui::kMouseDown}},  // a move starts from 0
  };
  for (const Case& c : cases) {
    defaults_editor::MotionSums sums;
    std::vector<uint8_t> got;
    for (int dy : c.readings) got.push_back(defaults_editor::AddMotion(sums, dy));
    EXPECT_EQ(got, c.keys) << c.readings.size() << " readings from " << c.readings[0];
  }
}

TEST_F(EditorTest, MovingTheMouseOneRowMovesTheBarOneRow) {
  v.MouseAt(40, 12);  // the first report places the pointer and counts nothing
  ASSERT_FALSE(Edit());
  EXPECT_EQ(BarRows(), std::vector<int>{1});
  EditorRig down;
  down.v.MouseAt(40, 12);
  down.v.MouseAt(40, 13);
  ASSERT_FALSE(down.Edit());
  EXPECT_EQ(down.BarRows(), std::vector<int>{2});
  EditorRig back;
  back.v.MouseAt(40, 12);
  back.v.MouseAt(40, 13);
  back.v.MouseAt(40, 12);
  back.v.MouseAt(41, 12);  // across: no vertical motion
  ASSERT_FALSE(back.Edit());
  EXPECT_EQ(back.BarRows(), std::vector<int>{1});
}

TEST_F(EditorTest, ALeftClickEditsTheRowUnderTheBar) {
  v.Ext(kScanDown);
  v.Click(5, 2);
  ASSERT_FALSE(Edit());
  EXPECT_EQ(v.Text(35, 4, 10), "ENTER TEXT");
  EXPECT_TRUE(v.pc->video.CursorVisible());
}

TEST_F(EditorTest, ARightClickShowsTheMarkersAndAClickOnOneHidesThem) {
  v.Click(40, 12, /*right=*/true);
  ASSERT_FALSE(Edit());
  for (int col : {4, 78}) {
    EXPECT_EQ(v.Char(col, 24), 24);
    EXPECT_EQ(v.Attr(col, 24), 0x80 | A(15, 4));
  }
  EXPECT_EQ(v.Attr(35, 9), kRow);  // the bar is down while the markers show
  EditorRig r;
  r.v.Click(40, 12, true);
  r.v.Click(78, 24);  // twelve rows down to get there: the bar stays
  ASSERT_FALSE(r.Edit());
  for (int col : {4, 78}) {
    EXPECT_EQ(r.v.Char(col, 24), ' ');
    EXPECT_EQ(r.v.Attr(col, 24) >> 4, 0);
  }
  EXPECT_EQ(r.BarRows(), std::vector<int>{1});
  EXPECT_EQ(r.v.app->defaults[app::PkzipPath], Padded("C:\\WORK\\"));  // nothing else changed
  EditorRig q;
  q.v.Click(40, 12, true);
  q.v.Click(4, 24);
  q.v.Click(40, 12, true);
  q.v.Click(70, 24);  // "ESC-QUIT"
  ASSERT_TRUE(q.Edit());
  EXPECT_FALSE(q.EverShown("SAVE DEFAULTS"));
}

TEST_F(EditorTest, AClickOnEscHeldPastItsFlashDoesNotAnswerTheSaveQuestion) {
  v.Key(kEnter);
  v.Key(kEnter);  // an empty entry: the question will be asked
  v.Click(40, 12, /*right=*/true);
  // "ESC-QUIT" pressed and held for a second. The question moves the pointer away, but the
  // terminal's next report, made while the button is still down, puts it back on the label.
  v.MouseAt(70, 24, /*left=*/true);
  v.host.GiveAfter(pc::InputEvent::Mouse(69, 23, true, false), 900);
  v.host.GiveAfter(pc::InputEvent::Mouse(69, 23, false, false), 100);
  v.Key('y');
  ASSERT_TRUE(Edit());
  EXPECT_TRUE(EverShown("SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ?"));
  EXPECT_EQ(Settings(), SavedFile(kBuiltIn));
}

TEST_F(EditorTest, F3RunsTheShellAndTheEditorComesBack) {
  v.Ext(kScanDown);
  v.Ext(ui::kScanF3);
  ASSERT_FALSE(Edit());
  ASSERT_EQ(v.children.runs.size(), 1u);
  EXPECT_TRUE(v.children.runs[0].loginShell);
  EXPECT_EQ(v.Text(30, 8, 23), " DEFAULT    PARAMETERS ");
  EXPECT_EQ(BarRows(), std::vector<int>{2});
  EXPECT_FALSE(v.pc->video.CursorVisible());
  EXPECT_EQ(v.app->defaults[app::PkzipPath], Padded("C:\\WORK\\"));
}

TEST_F(EditorTest, F3WithAnInterpreterThatFailsShowsTheErrorAndComesBack) {
  v.app->defaults[app::DosShellFile] = "Q:\\COMMAND.COM";  // no such drive
  v.Ext(ui::kScanF3);
  v.Key(' ');
  ASSERT_FALSE(Edit());
  EXPECT_TRUE(EverShown(std::string(ui::kErrorLineText)));
  EXPECT_EQ(BarRows(), std::vector<int>{1});
}

TEST_F(EditorTest, F10ShowsTheChgDefsSectionWithTheDefaultsStripped) {
  help::InstallHelpScreens(v.app->screens);
  v.WriteFile("work/velmore.hlp", "**chg defs**\r\nEditing the defaults\r\n****\r\n");
  std::vector<std::string> seen;
  auto real = v.app->screens.showHelp;
  v.app->screens.showHelp = [&](app::App& a, std::string_view section, int slot) {
    seen.push_back(std::string(section) + ":" + std::to_string(slot) + ":" + a.defaults[app::PkzipPath]);
    real(a, section, slot);
  };
  v.MouseAt(40, 12);
  v.Ext(kScanDown);
  v.Ext(ui::kScanF10);
  v.Click(55, 20);  // "ESC = EXIT", eight rows below: the way there moves no bar
  ASSERT_FALSE(Edit());
  EXPECT_EQ(seen, std::vector<std::string>{"**chg defs**:3:C:\\WORK\\"});
  EXPECT_TRUE(EverShown("Editing the defaults"));
  EXPECT_EQ(BarRows(), std::vector<int>{2});
  EXPECT_EQ(v.pc->mouse.X(), 312);
  EXPECT_EQ(v.pc->mouse.Y(), 176);  // pixel row 180 snaps to the cell grid
  EXPECT_EQ(v.app->defaults[app::PkzipPath], Padded("C:\\WORK\\"));
}

TEST_F(EditorTest, ASaveThatCannotBeWrittenShowsTheDiskErrorAndKeepsTheEdits) {
  v.app->defaults[app::PkzipPath] = "C:\\NOWHERE\\";
  v.Ext(kScanDown);
  v.Key(kEnter);
  v.Type("C:\\SRC");
  v.Key(kEnter);
  v.Key(kEsc);
  v.Key('y');
  v.Key(' ');
  ASSERT_TRUE(Edit());
  EXPECT_TRUE(EverShown("FILE/DISK Error !"));
  EXPECT_EQ(v.app->defaults[app::ZipupSourcePath], "C:\\SRC\\");
  EXPECT_FALSE(std::filesystem::exists(v.root() / "NOWHERE"));
}

TEST(EditorFromTheMainMenu, F5OpensTheEditorAndTheMenuComesBack) {
  EditorRig r;
  defaults_editor::InstallDefaultsEditorScreens(r.v.app->screens);
  ASSERT_FALSE(r.v.Run([&] { app::MainMenu(*r.v.app); }));
  const ui::ScreenSlot menu = r.v.pc->video.bytes;
  r.v.Ext(ui::kScanF5);
  r.v.Key(kEsc);
  ASSERT_FALSE(r.v.Run([&] { app::MainMenu(*r.v.app); }));
  EXPECT_TRUE(r.EverShown(" DEFAULT    PARAMETERS "));
  EXPECT_EQ(r.v.pc->video.bytes, menu);
}

}  // namespace

namespace {

// The way of the mouse to F5, or over the menu before it, is not the user moving the bar.
TEST(EditorFromTheMainMenu, MotionMadeBeforeF5LeavesTheBarOnRowOne) {
  EditorRig r;
  defaults_editor::InstallDefaultsEditorScreens(r.v.app->screens);
  r.v.MouseAt(40, 10);
  r.v.MouseAt(40, 14);
  r.v.MouseAt(40, 18);
  r.v.Ext(ui::kScanF5);
  ASSERT_FALSE(r.v.Run([&] { app::MainMenu(*r.v.app); }));
  ASSERT_TRUE(r.EverShown(" DEFAULT    PARAMETERS "));
  EXPECT_EQ(r.BarRows(), std::vector<int>{1});

  // Motion made once the editor is open still moves it.
  EditorRig later;
  defaults_editor::InstallDefaultsEditorScreens(later.v.app->screens);
  later.v.MouseAt(40, 10);
  later.v.Ext(ui::kScanF5);
  later.v.MouseAt(40, 11, false, false, 5000);
  ASSERT_FALSE(later.v.Run([&] { app::MainMenu(*later.v.app); }));
  EXPECT_EQ(later.BarRows(), std::vector<int>{2});
}

}  // namespace
