/*
 * Runs the file picker on a virtual PC and checks what it leaves on the screen, in its results and
 * in the selection table. A test creates files, queues keys or clicks, and then calls Pick, so
 * input must be queued before the call. When the queue runs dry while the picker still waits, the
 * run ends without a return and the screen shows the state at that moment; tests use this to look
 * at a picker in use. Other tests end it with a key and read the choice. Tones, bells and the
 * virtual clock show the sounds and delays.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picker/file_picker.h"
#include "support/expect_frame.h"
#include "support/virtual_pc.h"
#include "ui/key_codes.h"

namespace {

using picker::NoChoice;
using picker::PickerMode;
using vpc::A;

// returned is false when input ran out before the picker finished. confirmed starts true, so a
// false value afterwards was written by the picker.
struct Result {
  bool returned = false;
  bool confirmed = true;
  std::string chosen;
};

// Files name001.zip, name002.zip, ... (or any pattern) in a directory of drive C:.
void MakeFiles(vpc::VirtualPc& v, const std::string& dir, int n, const char* pattern = "f%03d.zip") {
  // Counting starts at 1 to match the picker's positions. The pattern must take exactly one int,
  // and an empty dir means the root of the drive, where no slash may be put in front of the name.
  for (int i = 1; i <= n; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    v.WriteFile(dir.empty() ? name : dir + "/" + name, "x");
  }
}

Result Pick(vpc::VirtualPc& v, PickerMode mode, const std::string& dir) {
  Result r;
  // The picker writes its two results straight into r by reference; they are meaningful only if
  // returned is true.
  r.returned = v.Run([&] { picker::PickFiles(*v.ui, v.app->selection, mode, dir, r.confirmed, r.chosen); });
  return r;
}

std::vector<std::string> Marked(vpc::VirtualPc& v) {
  std::vector<std::string> names;
  // The table counts from 1, so slots 1 to SelectedCount are read and slot 0 is not.
  for (int i = 1; i <= v.app->selection.SelectedCount; ++i) names.push_back(v.app->selection.SelectedNames[i]);
  return names;
}

TEST(Picker, DrawsHeaderBoxStatusCursorAndScrollBar) {
  vpc::VirtualPc v;
  MakeFiles(v, "zips", 5);
  Result r = Pick(v, picker::MarkZips, "C:\\ZIPS\\");
  ASSERT_FALSE(r.returned);
  EXPECT_EQ(v.Text(15, 1, 17), " DIRECTORY PATH: ");
  EXPECT_EQ(v.Attr(15, 1), A(14, 1));
  // The path is padded to 38 columns, here 8 characters and 30 blanks, so it fills columns 32 to
  // 69 and column 70 is the first one beyond it.
  EXPECT_EQ(v.Text(32, 1, 38), "C:\\ZIPS\\" + std::string(30, ' '));
  EXPECT_EQ(v.Attr(32, 1), A(15, 1));
  EXPECT_EQ(v.Attr(70, 1), A(7, 0));  // cleared to black beyond the padded path
  vpc::ExpectFrame(v, {17, 3, 67, 16});
  EXPECT_EQ(v.Attr(17, 3), A(11, 3));
  EXPECT_EQ(v.Text(36, 3, 12), "SELECT  FILE");
  EXPECT_EQ(v.Attr(36, 3), A(15, 3));
  // Names three to a row, the cursor on the first in yellow on cyan.
  EXPECT_EQ(v.Text(20, 5, 12), "F001.ZIP    ");
  // Entries are 12 characters wide and start 16 columns apart, at 20, 36 and 52. They run along
  // the rows: name 4 is at column 20 of row 6.
  EXPECT_EQ(v.Attr(20, 5), A(14, 3));
  EXPECT_EQ(v.Text(36, 5, 12), "F002.ZIP    ");
  EXPECT_EQ(v.Attr(36, 5), A(0, 3));
  EXPECT_EQ(v.Text(52, 5, 8), "F003.ZIP");
  EXPECT_EQ(v.Text(20, 6, 8), "F004.ZIP");
  EXPECT_EQ(v.Text(36, 6, 8), "F005.ZIP");
  EXPECT_EQ(v.Text(52, 6, 8), "        ");
  EXPECT_EQ(v.Text(21, 14, 43), " TOTAL FILES=  5 SELECTED=  0   <*> =  *.* ");
  EXPECT_EQ(v.Attr(21, 14), A(15, 1));
  // Both counts are right-aligned in three columns, 34 to 36 and 47 to 49, so these two cells hold
  // the last digits, 5 and 0.
  EXPECT_EQ(v.Attr(36, 14), A(14, 1));
  EXPECT_EQ(v.Attr(49, 14), A(14, 1));
  EXPECT_EQ(v.Text(21, 15, 43), " <ENTER>=Select  <SPACE>=More   <ESC>= GO! ");
  EXPECT_EQ(v.Attr(60, 15), A(15, 1));
  // These are code page 437 characters: 24 and 25 are the arrows, 219 the solid thumb and 177 the
  // shaded track. The track covers rows 5 to 12, the same eight rows as the names.
  EXPECT_EQ(v.Char(66, 4), 24);
  EXPECT_EQ(v.Char(66, 5), 219);
  for (int row = 6; row <= 12; ++row) EXPECT_EQ(v.Char(66, row), 177);
  EXPECT_EQ(v.Char(66, 13), 25);
  EXPECT_EQ(v.Attr(66, 8), A(11, 1));
}

TEST(Picker, MonochromeColours) {
  vpc::VirtualPc v(vpc::Options{.mode = 7});
  v.ui->VideoMode = 7;
  MakeFiles(v, "", 2, "g%d.txt");
  Pick(v, picker::ChooseText, "C:\\");
  EXPECT_EQ(v.Attr(15, 1), A(14, 0));
  EXPECT_EQ(v.Attr(17, 3), A(15, 0));
  // 0x80 is the blink bit and 0x0E yellow on black.
  EXPECT_EQ(v.Attr(20, 5), 0x8E);     // the cursor: yellow with the blink bit
  EXPECT_EQ(v.Attr(36, 5), A(3, 0));  // list colours: cyan on black
  EXPECT_EQ(v.Attr(21, 15), A(15, 0));
  EXPECT_EQ(v.Text(21, 15, 43), " <ENTER>=Select  <SPACE>=More   <ESC>=Exit ");
  EXPECT_EQ(v.Text(21, 14, 10), std::string(10, ' '));  // no count line when choosing one
}

TEST(Picker, TwentyFourNamesShowOnePageAndSpaceEnds) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 24);
  // Eight rows of three hold exactly 24 names, so there is no second page and SPACE ends the
  // picker without a choice.
  v.Key(' ');
  Result r = Pick(v, picker::ChooseZip, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.chosen, NoChoice);
  EXPECT_EQ(v.app->selection.SelectedCount, 0);
}

TEST(Picker, TwentyFiveNamesGiveASecondPageOfOne) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 25);
  v.Key(' ');
  v.Ext(ui::kScanRight);
  Result r = Pick(v, picker::ChooseZip, "C:\\D\\");
  ASSERT_FALSE(r.returned);
  EXPECT_EQ(v.Text(20, 5, 12), "F025.ZIP    ");
  EXPECT_EQ(v.Text(36, 5, 12), std::string(12, ' '));
  // Row 12 was full on page 1, so blanks here show that turning the page clears old names.
  EXPECT_EQ(v.Text(20, 12, 45), std::string(45, ' '));
  EXPECT_EQ(v.host.tones.size(), 1u);  // Right with no name after it
  EXPECT_EQ(v.Attr(20, 5), A(14, 3));  // the cursor stays
}

TEST(Picker, CursorMovesAndChirpsAtTheEnds) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 30);
  v.Ext(ui::kScanLeft);  // on position 1: chirp
  // Down and Up step by one name, not by a row: from position 1, Down gives 2 and the two Rights
  // give 3 and 4.
  v.Ext(ui::kScanDown);
  v.Ext(ui::kScanRight);
  v.Ext(ui::kScanRight);  // position 4, next row
  v.Ext(ui::kScanUp);     // back to 3
  // A plain 'M' acts as Right, taking the cursor from 3 to 4; the checks below depend on it.
  v.Key('M');     // the code of 'M' is the scan code of Right
  Result r = Pick(v, picker::ChooseZip, "C:\\D\\");
  ASSERT_FALSE(r.returned);
  EXPECT_EQ(v.host.tones.size(), 1u);
  EXPECT_EQ(v.Attr(20, 6), A(14, 3));  // position 4
  EXPECT_EQ(v.Attr(52, 5), A(0, 3));
  // The thumb follows the cursor's row: position 4 is on the second row, so it sits at row 6.
  EXPECT_EQ(v.Char(66, 6), 219);
  EXPECT_EQ(v.Char(66, 5), 177);
}

TEST(Picker, PacesEveryKeyAfterTheFirstBy150Ms) {
  vpc::VirtualPc w;
  MakeFiles(w, "d", 10);
  w.Ext(ui::kScanRight);
  w.Ext(ui::kScanRight);
  // The letter moves nothing but still costs its 150 ms; the three Rights alone bring the cursor
  // to position 4.
  w.Key('a');
  w.Ext(ui::kScanRight);
  Result r = Pick(w, picker::ChooseZip, "C:\\D\\");
  ASSERT_FALSE(r.returned);
  // Four reads after the first key: the last of them waits when the script is dry.
  EXPECT_EQ(w.host.NowMs(), 4 * 150);
  EXPECT_EQ(w.Attr(20, 6), A(14, 3));
}

TEST(Picker, EnterChoosesTheTwelveCharacterEntry) {
  vpc::VirtualPc v;
  v.WriteFile("d/abcdefg.zip", "x");  // ABCDEFG.ZIP: 11 characters
  v.WriteFile("d/b.zip", "x");
  v.Key(13);
  Result r = Pick(v, picker::ChooseZip, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  // The choice is padded with blanks to 12 characters, so a caller that needs the bare name must
  // trim it. Names in the selection table are stored without padding.
  EXPECT_EQ(r.chosen, "ABCDEFG.ZIP ");
  EXPECT_TRUE(r.confirmed);
  EXPECT_EQ(v.app->selection.SelectedCount, 0);
  EXPECT_EQ(v.Text(19, 5, 46), std::string(46, ' '));  // the list area was cleared
  EXPECT_EQ(v.pc->console.TextAttr(), A(3, 0));
}

TEST(Picker, EscStarAndSpaceInSingleChoice) {
  // In single choice '*' ends the picker just as ESC does, although the cursor stands on a name.
  for (uint8_t key : {uint8_t(27), uint8_t('*')}) {
    vpc::VirtualPc v;
    MakeFiles(v, "d", 3);
    v.Ext(ui::kScanRight);
    v.Key(key);
    Result r = Pick(v, picker::ChooseZip, "C:\\D\\");
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.chosen, NoChoice);
    EXPECT_FALSE(r.confirmed);
    EXPECT_EQ(v.app->selection.SelectedCount, 0);
    EXPECT_EQ(v.Text(20, 5, 8), "F001.ZIP");  // ESC leaves the screen as it is
  }
}

TEST(Picker, EnterAsTheFirstKeyMarksAndMoves) {
  vpc::VirtualPc one;
  one.WriteFile("d/only.txt", "x");
  one.Key(13);
  ASSERT_FALSE(Pick(one, picker::MarkFiles, "C:\\D\\").returned);
  // The mark goes in column 19, just left of the name, so the name keeps its cursor colour.
  EXPECT_EQ(one.Char(19, 5), '>');
  EXPECT_EQ(one.Attr(19, 5), A(15, 3));
  EXPECT_EQ(one.Attr(20, 5), A(14, 3));
  EXPECT_TRUE(one.host.tones.empty());  // nothing moved, nothing sounded
  EXPECT_EQ(one.Text(47, 14, 3), "  1");
  EXPECT_EQ(one.Attr(47, 14), A(14, 1));

  vpc::VirtualPc many;
  MakeFiles(many, "d", 3, "n%d.txt");
  many.Key(13);
  many.Key(13);
  many.Key(13);  // the last name: marked, then no name follows
  ASSERT_FALSE(Pick(many, picker::MarkFiles, "C:\\D\\").returned);
  EXPECT_EQ(many.Char(19, 5), '>');
  EXPECT_EQ(many.Char(35, 5), '>');
  EXPECT_EQ(many.Char(51, 5), '>');
  // Only the third ENTER sounds, as it marks the last name and cannot move on.
  EXPECT_EQ(many.host.tones.size(), 1u);
  EXPECT_EQ(many.Text(47, 14, 3), "  3");
}

TEST(Picker, MarkingTwiceUnmarksAndTheLaterNamesMoveUp) {
  vpc::VirtualPc v;
  v.WriteFile("d/a.txt", "x");
  v.WriteFile("d/b.txt", "x");
  v.WriteFile("d/c.txt", "x");
  v.Key(13);  // A, then on B
  v.Key(13);  // B, then on C
  v.Key(13);  // C (last: chirp)
  v.Ext(ui::kScanLeft);
  // The table goes from A, B, C to A, C, and the cursor moves on to C, which is why ESC then
  // returns C.TXT.
  v.Key(13);  // B again: unmarked
  v.Key(27);
  Result r = Pick(v, picker::MarkFiles, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(Marked(v), (std::vector<std::string>{"A.TXT", "C.TXT"}));
  EXPECT_EQ(v.app->selection.SelectedNames[3], "");
  // Unmarking rings the bell, which is counted apart from the tones.
  EXPECT_EQ(v.host.bells, 1);
  EXPECT_EQ(v.Char(35, 5), ' ');
  EXPECT_EQ(v.Char(19, 5), '>');
  EXPECT_EQ(v.Text(47, 14, 3), "  2");
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(r.chosen, "C.TXT       ");  // ESC with marks: the entry under the cursor
}

TEST(Picker, EscWithoutMarksInMarkFiles) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 4);
  // With nothing marked, ESC gives NoChoice instead of the entry under the cursor.
  v.Key(27);
  Result r = Pick(v, picker::MarkFiles, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(v.app->selection.SelectedNames[1].empty());
  EXPECT_EQ(v.app->selection.SelectedCount, 0);
  EXPECT_EQ(r.chosen, NoChoice);
  EXPECT_FALSE(r.confirmed);
}

TEST(Picker, StarInMarkFilesEmptiesSlotOneOnly) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 4);
  v.Key(13);
  v.Key(13);
  v.Key('*');
  Result r = Pick(v, picker::MarkFiles, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  // The count stays at 2 and slot 2 keeps its name, so here the empty first slot, not the count,
  // shows that '*' was pressed.
  EXPECT_TRUE(v.app->selection.SelectedNames[1].empty());
  EXPECT_EQ(v.app->selection.SelectedNames[2], "F002.ZIP");
  EXPECT_EQ(v.app->selection.SelectedCount, 2);
  EXPECT_EQ(r.chosen, NoChoice);
  EXPECT_FALSE(r.confirmed);
}

TEST(Picker, StarInMarkZipsTakesEveryArchive) {
  vpc::VirtualPc v;
  MakeFiles(v, "z", 30);
  v.Key(13);  // one mark first: "*" replaces the table anyway
  v.Key('*');
  Result r = Pick(v, picker::MarkZips, "C:\\Z\\");
  ASSERT_TRUE(r.returned);
  // All 30 names are taken although a page shows only 24, and the earlier mark on F001 does not
  // appear twice.
  EXPECT_EQ(v.app->selection.SelectedCount, 30);
  for (int i = 1; i <= 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.ZIP", i);
    EXPECT_EQ(v.app->selection.SelectedNames[i], name);
  }
  EXPECT_TRUE(v.app->selection.SelectedNames[31].empty());
  // ENTER had moved the cursor from F001 to F002, and '*' returns the entry under it.
  EXPECT_EQ(r.chosen, "F002.ZIP    ");
  EXPECT_FALSE(r.confirmed);
}

TEST(Picker, MarksSurviveThePageAndSpaceOnTheLastPageEnds) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 26);
  v.Key(13);  // F001 on page 1
  v.Key(' ');
  v.Key(13);  // F025 on page 2
  v.Key(' ');  // the last page: ends as ESC
  Result r = Pick(v, picker::MarkFiles, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(Marked(v), (std::vector<std::string>{"F001.ZIP", "F025.ZIP"}));
  EXPECT_FALSE(r.confirmed);
  // Ending with SPACE gives NoChoice even though names are marked, so the marks must be read from
  // the table.
  EXPECT_EQ(r.chosen, NoChoice);
  EXPECT_EQ(v.Char(66, 5), 219);  // the thumb back at the top
  EXPECT_EQ(v.Text(19, 5, 46), std::string(46, ' '));
}

// A missing directory, an empty one and an unmapped drive all end the same way, without any key.
TEST(Picker, NothingFoundShowsTheMessageForOneAndAHalfSeconds) {
  struct Case {
    const char* dir;
  } cases[] = {{"C:\\MISSING\\"}, {"C:\\EMPTY\\"}, {"Q:\\"}};
  for (const Case& c : cases) {
    vpc::VirtualPc v;
    std::filesystem::create_directories(v.root() / "empty");
    // A name left from an earlier selection must be gone afterwards.
    v.app->selection.SelectedNames[1] = "OLD";
    Result r = Pick(v, picker::ChooseZip, c.dir);
    ASSERT_TRUE(r.returned) << c.dir;
    EXPECT_EQ(v.Text(20, 5, 17), "NO Files Found !!");
    EXPECT_EQ(v.Attr(20, 5), A(0, 3));
    EXPECT_EQ(v.host.NowMs(), 1500);
    EXPECT_EQ(r.chosen, NoChoice);
    // confirmed is true although nothing was chosen, so a caller has to compare chosen with
    // NoChoice as well.
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(v.app->selection.SelectedCount, 0);
    EXPECT_TRUE(v.app->selection.SelectedNames[1].empty());
  }
}

TEST(Picker, DirectoryWithoutItsBackslashGetsTheMaskOnItsLastElement) {
  vpc::VirtualPc v;
  v.WriteFile("work/inside.zip", "x");
  v.WriteFile("workout.zip", "x");
  v.WriteFile("other.zip", "x");
  v.Key(13);
  // The mask is joined directly to WORK, so the search runs in the root for names that begin with
  // it: WORKOUT.ZIP matches, while work/inside.zip and OTHER.ZIP do not.
  Result r = Pick(v, picker::ChooseZip, "C:\\WORK");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.chosen, "WORKOUT.ZIP ");
  EXPECT_EQ(v.Text(32, 1, 7), "C:\\WORK");
}

TEST(Picker, MoreThan256EntriesListTheFirst256) {
  vpc::VirtualPc v;
  MakeFiles(v, "big", 300);
  for (int page = 1; page <= 10; ++page) v.Key(' ');
  Result r = Pick(v, picker::MarkFiles, "C:\\BIG\\");
  ASSERT_FALSE(r.returned);
  // Page 11 holds entries 241 to 256, and nothing after them.
  EXPECT_EQ(v.Text(20, 5, 8), "F241.ZIP");
  // Ten full pages hold 240 names, so entry 256 is the 16th on page 11: five full rows, then the
  // first column of row 10.
  EXPECT_EQ(v.Text(20, 10, 8), "F256.ZIP");
  EXPECT_EQ(v.Text(36, 10, 12), std::string(12, ' '));
  EXPECT_EQ(v.Text(20, 11, 45), std::string(45, ' '));
  EXPECT_EQ(v.Text(21, 14, 16), " TOTAL FILES=256");
  vpc::VirtualPc w;
  MakeFiles(w, "big", 300);
  // One more SPACE than in the first run: page 11 is the last, so it ends the picker.
  for (int page = 1; page <= 11; ++page) w.Key(' ');
  Result end = Pick(w, picker::MarkFiles, "C:\\BIG\\");
  EXPECT_TRUE(end.returned);
  EXPECT_FALSE(end.confirmed);
}

TEST(Picker, ViewNamesPagesWithAnyKeyAndEndsOnEsc) {
  vpc::VirtualPc v(vpc::Options{.mouse = false});
  MakeFiles(v, "d", 30, "v%02d.dat");
  v.Key('x');  // any key but ESC is SPACE
  v.Key(27);
  Result r = Pick(v, picker::ViewNames, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(v.Text(21, 15, 43), " <SPACE>=More                   <ESC>=Exit ");
  // Page 1 took names 1 to 24, so V25.DAT in the first place shows that 'x' turned the page.
  EXPECT_EQ(v.Text(20, 5, 8), "V25.DAT ");
  EXPECT_EQ(v.Char(66, 5), ' ');  // no scroll bar
  EXPECT_EQ(r.chosen, NoChoice);
  EXPECT_FALSE(r.confirmed);
  EXPECT_EQ(v.app->selection.SelectedCount, 0);
}

TEST(Picker, ClicksOnTheZones) {
  vpc::VirtualPc v;
  MakeFiles(v, "d", 30);
  v.Click(66, 13);  // the scroll bar's down arrow: Right
  // Column 65 belongs to the arrow too: two clicks take the cursor from 1 to 3, the up arrow
  // brings it back to 2, and the click on ENTER chooses F002.
  v.Click(65, 13);
  v.Click(66, 4);   // up arrow: Left
  v.Click(25, 15);  // <ENTER>=Select
  Result r = Pick(v, picker::ChooseZip, "C:\\D\\");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.chosen, "F002.ZIP    ");

  vpc::VirtualPc w;
  MakeFiles(w, "z", 3);
  // A click on this text does what the '*' key does, so all three archives are taken.
  w.Click(55, 14);  // "<*> =  *.*"
  Result s = Pick(w, picker::MarkZips, "C:\\Z\\");
  ASSERT_TRUE(s.returned);
  EXPECT_EQ(w.app->selection.SelectedCount, 3);
}

}  // namespace
