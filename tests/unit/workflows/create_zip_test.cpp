// The Create ZIP menu: its source spec, the response file, the password and the tail.
#include <gtest/gtest.h>

#include <string>

#include "support/expect_frame.h"
#include "support/passing_files.h"
#include "unit/workflows/workflow_fixture.h"
#include "workflows/command_tails.h"

namespace {

using vpc::A;
using wftest::Mode;

// Item 1: Enter marks the first `files` names, and Esc goes back to the menu.
void MarkWithItemOne(wftest::Pc& p, int files = 1) {
  // Enter also moves the picker on to the next name, so two of them mark a.txt and b.txt.
  p.v.Key('1');
  for (int i = 0; i < files; ++i) p.v.Key(13);
  p.v.Key(27);
}

// The three files and the ZIP name belong to p; a test that builds another wftest::Pc has to set
// up its own.
struct CreateZip : ::testing::Test {
  wftest::Pc p;
  CreateZip() {
    for (const char* n : {"src/a.txt", "src/b.txt", "src/c.txt"}) p.v.WriteFile(n, "x");
    p.v.app->vars.ZipName = "OUT.ZIP";
  }
  std::string ResponseFile() { return p.v.ReadFile("PK/@list.asc"); }
  bool ResponseFileExists() { return std::filesystem::exists(p.v.root() / "PK/@list.asc"); }
  // Twelve cells hold a full 8.3 name; shorter specs are compared with their trailing blanks.
  std::string SpecShown() { return p.v.Text(23, 13, 12); }
};

TEST_F(CreateZip, ItemThreeWithoutMarksZipsEveryFileAndWritesNoList) {
  p.v.Key('3');
  // False is the usual end of these scripts: the keys ran out while the program was still waiting
  // for input.
  ASSERT_FALSE(p.CreateZip());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  EXPECT_EQ(p.Program(0), p.Host("PK/pkzip.exe"));
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"-a", "C:\\ZIPS\\OUT.ZIP", "C:\\SRC\\*.*"}));
  // The archiver is started from the source directory, although its arguments carry full paths.
  EXPECT_EQ(p.v.children.runs[0].hostCwd, p.Host("src"));
  EXPECT_FALSE(ResponseFileExists());
}

// Marking B moves the picker on to C, which is why two steps left are needed to reach A. The list
// must then read B before A, one name per line ending in CR LF.
TEST_F(CreateZip, MarkedNamesGoToTheResponseFileInMarkingOrder) {
  p.v.Key('1');
  p.v.Ext(wftest::kRight);
  p.v.Key(13);  // B
  p.v.Ext(75);  // left, onto A
  p.v.Ext(75);
  p.v.Key(13);  // A
  p.v.Key(27);
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(ResponseFile(), "B.TXT\r\nA.TXT\r\n");
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"-a", "C:\\ZIPS\\OUT.ZIP", "@C:\\PK\\@LIST.ASC"}));
}

// Follows a choice in item 1 to the box, the archiver's last argument and the list on disk. One
// marked name that starts with @ is taken as a ready-made list and passed from the source
// directory, with nothing written; marked together with another file, it becomes an ordinary entry
// in @LIST.ASC.
TEST_F(CreateZip, SourceSpecAfterItemOne) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    std::vector<uint8_t> keys;
    std::string spec;
    std::string argument;  // empty: the response file
    std::string list;
  };
  // The star row has no Esc because '*' itself closes the picker, and it overrides the mark made
  // just before it.
  const Case cases[] = {
      {"nothing marked", {}, {27}, "*.*         ", "C:\\SRC\\*.*", ""},
      {"star", {}, {13, '*'}, "*.*         ", "C:\\SRC\\*.*", ""},
      {"one name", {}, {13, 27}, "@LIST.ASC   ", "", "A.TXT\r\n"},
      {"own list", {"src/@my.lst"}, {13, 27}, "@MY.LST     ", "@C:\\SRC\\@MY.LST", ""},
      {"own list and more", {"src/@my.lst"}, {13, 13, 27}, "@LIST.ASC   ", "",
       "@MY.LST\r\nA.TXT\r\n"},
  };
  // Both machines of a case get the same files and keys, so the second reaches item 3 from the
  // state the first one showed.
  auto marked = [](const Case& c, wftest::Pc& q) {
    for (const char* n : {"src/a.txt", "src/b.txt"}) q.v.WriteFile(n, "x");
    for (const char* n : c.files) q.v.WriteFile(n, "x");
    q.v.Key('1');
    for (uint8_t k : c.keys) q.v.Key(k);
  };
  for (const Case& c : cases) {
    // The spec has to be read on a machine that stops before item 3, since a run that started
    // resets the box.
    wftest::Pc shown;
    marked(c, shown);
    ASSERT_FALSE(shown.CreateZip()) << c.name;
    EXPECT_EQ(shown.v.Text(23, 13, 12), c.spec) << c.name;

    wftest::Pc q;
    marked(c, q);
    q.v.Key('3');
    // Answers the pause after the run so that the menu is drawn again for the last check.
    q.v.Key(' ');
    ASSERT_FALSE(q.CreateZip()) << c.name;
    ASSERT_EQ(q.v.children.runs.size(), 1u) << c.name;
    const std::string arg = q.Words(0).back();
    EXPECT_EQ(arg, c.argument.empty() ? "@C:\\PK\\@LIST.ASC" : c.argument) << c.name;
    // The list exists exactly in the cases that pass it; for *.* and for the user's own list no
    // file may appear.
    EXPECT_EQ(std::filesystem::exists(q.v.root() / "PK/@list.asc"), c.argument.empty()) << c.name;
    if (c.argument.empty()) {
      EXPECT_EQ(q.v.ReadFile("PK/@list.asc"), c.list) << c.name;
    }
    // A run that started puts "*.*" back in the source box.
    EXPECT_EQ(q.v.Text(23, 13, 12), "*.*         ") << c.name;
  }
}

TEST_F(CreateZip, TheBoxShowsTheSpecAfterItemOne) {
  MarkWithItemOne(p);
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(SpecShown(), "@LIST.ASC   ");
  EXPECT_EQ(p.v.Attr(23, 13), A(14, 4));
}

// The picker calls of other keys refill the picker's selection; item 3 still writes what
// item 1 marked.
TEST_F(CreateZip, MarksOfItemOneSurviveOtherPickerCalls) {
  p.v.WriteFile("zips/old.zip", "x");
  MarkWithItemOne(p, 2);
  p.v.Ext(wftest::kF6);
  p.v.Key(27);
  p.v.Key(1);  // Ctrl+A: the source directory's names
  p.v.Key(27);
  p.v.Ext(wftest::kF8);
  p.v.Key('*');
  p.v.Key(' ');  // the FINISHED prompt
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(ResponseFile(), "A.TXT\r\nB.TXT\r\n");
  // Item 3 comes last in the script, so its run is the last one recorded, whatever the earlier
  // keys started.
  EXPECT_EQ(p.Words(p.v.children.runs.size() - 1).back(), "@C:\\PK\\@LIST.ASC");
}

// The first run uses the marks and drops them. The second, with no new marking, must fall back to
// the whole source directory.
TEST_F(CreateZip, MarksEndWithTheRunThatStarted) {
  MarkWithItemOne(p);
  p.v.Key('3');
  p.v.Key(' ');
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  ASSERT_EQ(p.v.children.runs.size(), 2u);
  EXPECT_EQ(p.Words(1).back(), "C:\\SRC\\*.*");
}

// The counterpart of the reset after a run: when the program does not start, the spec stays so
// that the user can try again without marking anew.
TEST_F(CreateZip, ARefusedStartKeepsTheSpecAndTheMarks) {
  p.v.children.Give({.starts = false});
  MarkWithItemOne(p);
  p.v.Key('3');
  p.v.Key(' ');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(SpecShown(), "@LIST.ASC   ");
}

// PkzipPath is also where the response file goes, so a path that cannot be written stops item 3
// before the archiver is called. The script ends with the error box still up.
TEST_F(CreateZip, AListThatCannotBeWrittenRunsNothing) {
  p.v.app->defaults[app::PkzipPath] = "C:\\NOWHERE\\";
  MarkWithItemOne(p);
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_TRUE(p.v.children.runs.empty());
  EXPECT_EQ(p.v.Text(33, 9, 17), "FILE/DISK Error !");
  EXPECT_EQ(p.v.Attr(33, 9), A(15, 4));
  p.v.Key(' ');
}

TEST_F(CreateZip, AfterTheDiskErrorTheMenuComesBackWithItsSpec) {
  p.v.app->defaults[app::PkzipPath] = "C:\\NOWHERE\\";
  MarkWithItemOne(p);
  p.v.Key('3');
  // Dismisses the error box; what follows is the redrawn menu.
  p.v.Key(' ');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_TRUE(p.v.children.runs.empty());
  EXPECT_EQ(p.v.Text(34, 2, 15), "CREATE ZIP MENU");
  EXPECT_EQ(SpecShown(), "@LIST.ASC   ");
}

// The first machine is left at the question to inspect its box, the second answers it. Six
// asterisks and six blanks fill the twelve cells between the angle brackets.
TEST_F(CreateZip, APasswordIsAskedForAndGoesIntoTheTail) {
  p.v.app->vars.CurrentPassword = "SECRET";
  p.v.app->vars.PasswordOn = true;
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_TRUE(p.v.children.runs.empty());
  EXPECT_EQ(p.v.Text(24, 8, 32), "Do You Wish To Continue   (Y/N) ");
  EXPECT_EQ(p.v.Attr(56, 8), A(15, 4) | 0x80);
  EXPECT_EQ(p.v.Text(23, 9, 30), "     PASSWORD = >******      <");
  vpc::ExpectFrame(p.v, {20, 7, 60, 10});
  EXPECT_EQ(p.v.Attr(20, 7), A(15, 4));
  // No row may show the password in clear, not just the box.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(p.v.Row(r).find("SECRET"), std::string::npos);

  wftest::Pc q;
  q.v.app->vars.CurrentPassword = "SECRET";
  q.v.app->vars.PasswordOn = true;
  q.v.app->vars.ZipName = "OUT.ZIP";
  q.v.Key('3');
  q.v.Key('y');
  ASSERT_FALSE(q.CreateZip());
  ASSERT_EQ(q.v.children.runs.size(), 1u);
  // The switch and the password form one word, -sSECRET, placed before the archive name.
  EXPECT_EQ(q.Words(0), (std::vector<std::string>{"-a", "-sSECRET", "C:\\ZIPS\\OUT.ZIP", "C:\\SRC\\*.*"}));
}

// F9 decides, not the stored password: off, nothing is asked and the tail has no -s.
TEST_F(CreateZip, AStoredPasswordWithF9OffIsNeitherAskedForNorPassed) {
  p.v.app->vars.CurrentPassword = "SECRET";
  p.v.app->vars.PasswordOn = false;
  p.v.app->vars.ZipName = "OUT.ZIP";
  p.v.Key('3');  // and no answer: a question would stop the run before the archiver
  ASSERT_FALSE(p.CreateZip());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"-a", "C:\\ZIPS\\OUT.ZIP", "C:\\SRC\\*.*"}));
}

// The source path is bad on purpose: refusing must end the item before the directory is tried, so
// the error line must not appear. RowWith gives 0 when no row has the text.
TEST_F(CreateZip, NoOrEscToThePasswordRunsNothingEvenWithABadSource) {
  for (uint8_t answer : {uint8_t('n'), uint8_t(27)}) {
    wftest::Pc q;
    q.v.app->vars.CurrentPassword = "SECRET";
    q.v.app->vars.PasswordOn = true;
    q.v.app->defaults[app::ZipupSourcePath] = "C:\\MISSING\\";
    q.v.Key('3');
    q.v.Key(answer);
    ASSERT_FALSE(q.CreateZip());
    EXPECT_TRUE(q.v.children.runs.empty());
    EXPECT_EQ(q.RowWith("        An ERROR"), 0);
    EXPECT_EQ(q.v.Text(34, 2, 15), "CREATE ZIP MENU");
  }
}

// No password is on here, so item 3 goes straight to changing directory, fails, and prints the
// error and the pause prompt instead of starting a child.
TEST_F(CreateZip, ASourceThatCannotBeMadeCurrentShowsTheErrorLine) {
  p.v.app->defaults[app::ZipupSourcePath] = "C:\\MISSING\\";
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_TRUE(p.v.children.runs.empty());
  EXPECT_GT(p.RowWith("        An ERROR has occurred"), 0);
  EXPECT_GT(p.RowWith("PRESS Any Key To Continue . . .", 26), 0);
}

// "C:" alone selects the drive and keeps its directory: the bare names are looked for there.
TEST_F(CreateZip, ASourceAtADriveRootKeepsThatDrivesDirectory) {
  p.v.app->defaults[app::ZipupSourcePath] = "C:\\";
  ASSERT_EQ(p.v.dos->ChangeDir("C:\\SRC"), pc::DosError::None);
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  // The argument still names the root, while the child's working directory is C:\SRC.
  EXPECT_EQ(p.Words(0).back(), "C:\\*.*");
  EXPECT_EQ(p.v.children.runs[0].hostCwd, p.Host("src"));
  EXPECT_EQ(p.v.dos->CurrentDir(), "C:\\SRC");
}

TEST_F(CreateZip, TheYAndNZonesAnswerThePasswordQuestion) {
  // The question starts in column 24 with 26 characters before the parenthesis, which puts Y in
  // column 51 and N in 53.
  for (int col : {51, 53}) {
    wftest::Pc q(Mode(3, true));
    q.v.app->vars.CurrentPassword = "PW";
    q.v.app->vars.PasswordOn = true;
    q.v.Click(37, 6);  // item 3
    q.v.Click(col, 8);
    ASSERT_FALSE(q.CreateZip());
    EXPECT_EQ(q.v.children.runs.size(), col == 51 ? 1u : 0u);
  }
}

// The tail as built, blanks and all.
TEST(CreateZipTail, WithAndWithoutThePassword) {
  // Compares the raw string, since splitting it into words would hide the leading blank. The
  // password goes in by the flag passed to CreateZipTail, not by the stored text, and an empty ZIP
  // name leaves the target path standing alone.
  vpc::VirtualPc v;
  app::App& a = *v.app;
  a.defaults[app::ZipupParameter] = "-ex";
  a.defaults[app::ZipupTargetPath] = "C:\\T\\";
  a.vars.ZipName = "X.ZIP";
  a.vars.CurrentPassword = "PW";
  EXPECT_EQ(workflows::CreateZipTail(a, false, "C:\\S\\*.*"), " -ex C:\\T\\X.ZIP C:\\S\\*.*");
  EXPECT_EQ(workflows::CreateZipTail(a, true, "C:\\S\\*.*"), " -ex -sPW C:\\T\\X.ZIP C:\\S\\*.*");
  a.vars.ZipName.clear();
  EXPECT_EQ(workflows::CreateZipTail(a, false, "@C:\\P\\@LIST.ASC"), " -ex C:\\T\\ @C:\\P\\@LIST.ASC");
}

}  // namespace

namespace {

// The name is stored as typed, in lower case and without padding; the blanks up to twelve cells
// exist on the screen alone. Mode 7 shows the box in white on black instead of yellow on red.
TEST(CreateZipName, ItemTwoReadsTheNameAndTheBoxShowsIt) {
  for (int mode : {3, 7}) {
    wftest::Pc p(wftest::Mode(mode));
    p.v.app->vars.ZipName = "OLD.ZIP";
    p.v.Key('2');
    p.v.Type("new.zip");
    p.v.Key(13);
    ASSERT_FALSE(p.CreateZip());
    EXPECT_EQ(p.v.app->vars.ZipName, "new.zip");
    EXPECT_EQ(p.v.Text(66, 13, 12), "new.zip     ");
    EXPECT_EQ(p.v.Attr(66, 13), mode == 7 ? vpc::A(15, 0) : vpc::A(14, 4));
    // The notice line was covered for the field and comes back with the menu.
    EXPECT_EQ(p.v.Attr(22, 11), vpc::A(11, 0));
    EXPECT_NE(p.v.Char(22, 11), ' ');
  }
}

// No name and no Enter follow, so the screen is caught while the field is open.
TEST(CreateZipName, TheNoticeLineIsBlankedWhileTheNameIsTyped) {
  wftest::Pc p;
  p.v.Key('2');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(p.v.Text(20, 11, 42), std::string(42, ' '));
  EXPECT_EQ(p.v.Text(34, 4, 15), " ZIP  FILESPEC ");
}

}  // namespace

namespace {

// The host's files, except that a write to the response file stops short, as on a full disk.
class FullDiskForTheList final : public support::PassingFiles {
 public:
  // Remembers the handle of the response file, because Write is given no path. The name is matched
  // in lower case, as it stands on the host.
  pc::DosError Open(const std::string& path, pc::HostOpenMode mode, int& handle) override {
    pc::DosError e = real_.Open(path, mode, handle);
    if (e == pc::DosError::None && path.ends_with("@list.asc")) listHandle_ = handle;
    return e;
  }
  pc::DosError Write(int handle, const void* buf, size_t n, size_t& written) override {
    // The result code is that of the real write, so the shortage shows only in the count: of 14
    // bytes asked for, 7 are reported.
    return real_.Write(handle, buf, handle == listHandle_ ? n / 2 : n, written);
  }

 private:
  // No file is singled out until the list has been opened.
  int listHandle_ = -1;
};

TEST(CreateZipFullDisk, AListWrittenShortRunsNothingAndKeepsTheSpec) {
  // Declared before the machines, which reach it through a pointer in their options, so that it is
  // destroyed after them.
  FullDiskForTheList disk;
  vpc::Options o = wftest::Mode(3);
  o.files = &disk;
  wftest::Pc p(o);
  for (const char* n : {"src/a.txt", "src/b.txt"}) p.v.WriteFile(n, "x");
  MarkWithItemOne(p, 2);
  p.v.Key('3');
  ASSERT_FALSE(p.CreateZip());
  EXPECT_TRUE(p.v.children.runs.empty());
  EXPECT_EQ(p.v.Text(33, 9, 17), "FILE/DISK Error !");

  // The same failure with the error box dismissed, to see the spec that the menu comes back with.
  wftest::Pc q(o);
  for (const char* n : {"src/a.txt", "src/b.txt"}) q.v.WriteFile(n, "x");
  MarkWithItemOne(q);
  q.v.Key('3');
  q.v.Key(' ');
  ASSERT_FALSE(q.CreateZip());
  EXPECT_TRUE(q.v.children.runs.empty());
  EXPECT_EQ(q.v.Text(23, 13, 12), "@LIST.ASC   ");
}

}  // namespace
