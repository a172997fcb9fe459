// The Unzip and Make EXE menus: the chosen archive, the box and the tails.
#include <gtest/gtest.h>

#include <string>

#include "picker/selection.h"
#include "unit/workflows/workflow_fixture.h"
#include "workflows/command_tails.h"

namespace {

using vpc::A;
using wftest::Mode;

// Names of 11 and 12 characters keep the picker's padding: two blanks or one before the
// target in the tail.
TEST(UnzipTail, KeepsThePaddingOfTheChosenNameAndTakesThePassword) {
  struct Case {
    std::string extract;
    bool password;
    std::string tail;
  };
  // The last two rows pin names that are not files: an empty one leaves the source path alone, and
  // NoChoice passes its 0xFF byte into the tail unchanged.
  const Case cases[] = {
      {"ABCDEFG.ZIP ", false, "-e C:\\IN\\ABCDEFG.ZIP  C:\\OUT\\"},
      {"ABCDEFGH.ZIP", false, "-e C:\\IN\\ABCDEFGH.ZIP C:\\OUT\\"},
      {"ABCDEFG.ZIP ", true, "-e -sPW C:\\IN\\ABCDEFG.ZIP  C:\\OUT\\"},
      {"", false, "-e C:\\IN\\ C:\\OUT\\"},
      {picker::NoChoice, false, "-e C:\\IN\\\xFF C:\\OUT\\"},
  };
  for (const Case& c : cases) {
    wftest::Pc p;
    p.v.app->vars.ExtractName = c.extract;
    // Stored in the rows without -s as well, so the flag alone must decide.
    p.v.app->vars.CurrentPassword = "PW";
    EXPECT_EQ(workflows::UnzipTail(*p.v.app, c.password), c.tail);
  }
}

// ConvertName starts empty, so the first tail is a blank and the target path.
TEST(MakeExeTail, IsTheTargetPathAndTheName) {
  wftest::Pc p;
  EXPECT_EQ(workflows::MakeExeTail(*p.v.app), " C:\\ZIPS\\");
  p.v.app->vars.ConvertName = "ABCDEFGH.ZIP";
  EXPECT_EQ(workflows::MakeExeTail(*p.v.app), " C:\\ZIPS\\ABCDEFGH.ZIP");
}

// Member pointers let one test body drive both menus: which menu to open, which directory it lists
// and which variable takes the choice.
struct ChooseCase {
  const char* name;
  bool (wftest::Pc::*open)();
  const char* dir;
  std::string app::WorkingVariables::*field;
};

const ChooseCase kChooseCases[] = {
    {"Unzip", &wftest::Pc::Unzip, "in", &app::WorkingVariables::ExtractName},
    {"MakeExe", &wftest::Pc::MakeExe, "zips", &app::WorkingVariables::ConvertName},
};

// The 11 characters of abcdefg.zip come back in upper case and padded to 12, so the closing
// bracket follows directly. Esc stores NoChoice, which shows as one character 255 and then blanks,
// and so differs from a name never chosen.
TEST(ExtractMenus, ItemOneSetsTheNameWithItsPaddingAndEscSetsNoChoice) {
  for (const ChooseCase& c : kChooseCases) {
    for (int mode : {3, 7}) {
      wftest::Pc p(Mode(mode));
      p.v.WriteFile(std::string(c.dir) + "/abcdefg.zip", "x");
      p.v.Key('1');
      p.v.Key(13);
      ASSERT_FALSE((p.*c.open)()) << c.name;
      EXPECT_EQ(p.v.app->vars.*c.field, "ABCDEFG.ZIP ") << c.name;
      EXPECT_EQ(p.v.Text(45, 13, 13), "ABCDEFG.ZIP <") << c.name;
      EXPECT_EQ(p.v.Attr(45, 13), mode == 7 ? A(15, 0) : A(14, 4)) << c.name;

      wftest::Pc q(Mode(mode));
      q.v.WriteFile(std::string(c.dir) + "/abcdefg.zip", "x");
      q.v.Key('1');
      q.v.Key(27);
      ASSERT_FALSE((q.*c.open)()) << c.name;
      EXPECT_EQ(q.v.app->vars.*c.field, picker::NoChoice) << c.name;
      EXPECT_EQ(q.v.Char(45, 13), 255) << c.name;
      EXPECT_EQ(q.v.Char(46, 13), ' ') << c.name;
    }
  }
}

// The doubled blank after the padded name is not visible here, as Words splits the tail into
// arguments.
TEST(ExtractMenus, UnzipRunsFromTheSourceDirectoryWithTheTail) {
  wftest::Pc p;
  p.v.WriteFile("in/abcdefg.zip", "x");
  p.v.Key('1');
  p.v.Key(13);
  p.v.Key('2');
  ASSERT_FALSE(p.Unzip());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  EXPECT_EQ(p.Program(0), p.Host("PK/pkunzip.exe"));
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"-e", "C:\\IN\\ABCDEFG.ZIP", "C:\\OUT\\"}));
  EXPECT_EQ(p.v.children.runs[0].hostCwd, p.Host("in"));
  EXPECT_GT(p.RowWith("PRESS Any Key To Continue . . .", 26), 0);
}

// The script holds no answer after item 2, so a question would stop the run before the child
// starts. The notice is gone by the end and has to be looked for in the recorded frames.
TEST(ExtractMenus, UnzipWithThePasswordShowsItMaskedForTwoSecondsAndAsksNothing) {
  wftest::Pc p;
  p.v.app->vars.CurrentPassword = "SECRET";
  p.v.app->vars.PasswordOn = true;
  p.v.app->vars.ExtractName = "A.ZIP";
  p.v.Key('2');
  const int64_t before = p.v.host.NowMs();
  ASSERT_FALSE(p.Unzip());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"-e", "-sSECRET", "C:\\IN\\A.ZIP", "C:\\OUT\\"}));
  EXPECT_GE(p.v.host.NowMs() - before, 2000);
  bool shown = false;
  for (const pc::VideoMemory& f : p.v.host.frames) {
    std::string row8, row9;
    // Frame cells count from 0, so row 7 from cell 23 is screen row 8 from column 24.
    for (int c = 23; c < 56; ++c) row8.push_back(static_cast<char>(f.Char(c, 7)));
    for (int c = 22; c < 52; ++c) row9.push_back(static_cast<char>(f.Char(c, 8)));
    if (row8 == "   UNZIP Will -EXTRACT- Using:  " + std::string(1, ' ') &&
        row9 == "     PASSWORD = >******      <")
      shown = true;
  }
  EXPECT_TRUE(shown);
}

TEST(ExtractMenus, ADirectoryThatCannotBeMadeCurrentRunsNothing) {
  for (const ChooseCase& c : kChooseCases) {
    wftest::Pc p;
    // Both paths are broken so that the loop serves both menus: Unzip starts in its source
    // directory, MakeExe in the ZIP target directory.
    p.v.app->defaults[app::UnzipSourcePath] = "C:\\GONE\\";
    p.v.app->defaults[app::ZipupTargetPath] = "C:\\GONE\\";
    p.v.Key('2');
    ASSERT_FALSE((p.*c.open)()) << c.name;
    EXPECT_TRUE(p.v.children.runs.empty()) << c.name;
    EXPECT_GT(p.RowWith("        An ERROR has occurred"), 0) << c.name;
  }
}

// With no name chosen the converter gets the directory alone as its single argument.
TEST(ExtractMenus, MakeExeRunsTheConverterInTheTargetDirectory) {
  wftest::Pc p;
  p.v.Key('2');
  ASSERT_FALSE(p.MakeExe());
  ASSERT_EQ(p.v.children.runs.size(), 1u);
  EXPECT_EQ(p.Program(0), p.Host("PK/zip2exe.exe"));
  EXPECT_EQ(p.Words(0), (std::vector<std::string>{"C:\\ZIPS\\"}));
  EXPECT_EQ(p.v.children.runs[0].hostCwd, p.Host("zips"));
}

TEST(ExtractMenus, NamesHoldAcrossVisits) {
  wftest::Pc p;
  p.v.WriteFile("in/keep.zip", "x");
  p.v.Key('1');
  p.v.Key(13);
  // Item 3 leaves the menu, so the first call returns true. The second has no keys left and
  // returns false with the box drawn from the name still held in the app's variables.
  p.v.Key('3');
  ASSERT_TRUE(p.Unzip());
  ASSERT_FALSE(p.Unzip());
  EXPECT_EQ(p.v.Text(45, 13, 12), "KEEP.ZIP    ");
}

}  // namespace
