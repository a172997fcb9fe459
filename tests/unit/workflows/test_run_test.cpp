// F8: the test run over marked archives and the messages for the extractor's exit codes.
#include <gtest/gtest.h>

#include <string>

#include "unit/workflows/workflow_fixture.h"

namespace {

using vpc::A;
using wftest::Mode;

struct TestRun : ::testing::TestWithParam<int> {
  wftest::Pc p{Mode(GetParam())};
  TestRun() {
    for (const char* n : {"zips/a.zip", "zips/b.zip", "zips/c.zip"}) p.v.WriteFile(n, "x");
  }
  void MarkAll() {
    p.v.Ext(wftest::kF8);
    p.v.Key('*');
  }
};

struct CodeCase {
  int code;
  std::string message;  // empty: none
};

TEST_P(TestRun, EachCodeGivesItsMessageAndAPromptAfterTheGoodArchives) {
  const CodeCase cases[] = {
      {1, "WARNING!  FAILED CRC/PASSWORD/ETC."}, {3, "ERROR(S)! EXIST IN THE --ZIPFILE--"},
      {9, "     ZIPFILE(S) -- NOT FOUND!     "}, {51, "    UNEXPECTED EOF IN ZIPFILE!    "},
      {12, ""},
  };
  for (const CodeCase& c : cases) {
    wftest::Pc q{Mode(GetParam())};
    for (const char* n : {"zips/a.zip", "zips/b.zip", "zips/c.zip"}) q.v.WriteFile(n, "x");
    q.v.children.Give({.output = "testing A\r\n", .exitCode = 0});
    q.v.children.Give({.output = "testing B\r\n", .exitCode = c.code});
    q.v.Ext(wftest::kF8);
    q.v.Key('*');
    ASSERT_FALSE(q.CreateZip());
    // Code 0 went on at once: the second archive's output is on a fresh screen.
    ASSERT_EQ(q.v.children.runs.size(), 2u) << c.code;
    EXPECT_EQ(q.Words(1), (std::vector<std::string>{"-t", "C:\\ZIPS\\B.ZIP"}));
    EXPECT_EQ(q.v.Text(1, 1, 9), "testing B");
    EXPECT_EQ(q.v.Text(1, 2, 80), std::string(80, ' '));
    EXPECT_EQ(q.v.Text(1, 3, 80), std::string(80, ' '));
    int prompt = 5;
    if (!c.message.empty()) {
      EXPECT_EQ(q.v.Text(1, 4, 57), std::string(23, ' ') + c.message) << c.code;
      EXPECT_EQ(q.v.Attr(24, 4), A(12, 0));
      prompt = 6;
    }
    EXPECT_EQ(q.v.Text(26, prompt, 31), "PRESS Any Key To Continue . . .") << c.code;
    EXPECT_EQ(q.v.Attr(26, prompt), A(14, 0));
  }
}

TEST_P(TestRun, AllGoodShowsOnlyTheFinishedPrompt) {
  MarkAll();
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(p.v.children.runs.size(), 3u);
  EXPECT_EQ(p.RowWith("PRESS Any Key To Continue"), 0);
  const int row = p.RowWith("FINISHED! -- PRESS Any Key to Continue", 22);
  ASSERT_GT(row, 0);
  EXPECT_EQ(p.v.Attr(22, row), A(14, 0));
}

TEST_P(TestRun, ARefusedStartEndsTheRunAndTheFinishedPromptStillFollows) {
  p.v.children.Give({.exitCode = 0});
  p.v.children.Give({.starts = false});
  MarkAll();
  p.v.Key(' ');  // the prompt after the error line
  ASSERT_FALSE(p.CreateZip());
  EXPECT_EQ(p.v.children.runs.size(), 2u);  // C.ZIP is never tested
  EXPECT_GT(p.RowWith("FINISHED! -- PRESS Any Key to Continue", 22), 0);
}

TEST_P(TestRun, NothingMarkedRunsNothingAndShowsNoPrompt) {
  p.v.Ext(wftest::kF8);
  p.v.Key(27);
  ASSERT_FALSE(p.MakeExe());
  EXPECT_TRUE(p.v.children.runs.empty());
  EXPECT_EQ(p.v.Text(33, 2, 17), "THE MAKE EXE MENU");
}

// The test run takes the password the way the extraction does: only while F9 has it on,
// and only in a menu that uses it (Make EXE shows "PASSWORD NOT USED").
TEST_P(TestRun, ThePasswordGoesWithTheTestOnlyWhenSwitchedOnInAMenuThatUsesIt) {
  const std::vector<std::string> plain{"-t", "C:\\ZIPS\\A.ZIP"};
  const std::vector<std::string> locked{"-t", "-sSECRET", "C:\\ZIPS\\A.ZIP"};
  for (const bool makeExe : {false, true}) {
    for (const bool on : {false, true}) {
      wftest::Pc q{Mode(GetParam())};
      q.v.WriteFile("zips/a.zip", "x");
      q.v.app->vars.CurrentPassword = "SECRET";
      q.v.app->vars.PasswordOn = on;
      q.v.Ext(wftest::kF8);
      q.v.Key('*');
      ASSERT_FALSE(makeExe ? q.MakeExe() : q.CreateZip());
      ASSERT_EQ(q.v.children.runs.size(), 1u);
      EXPECT_EQ(q.Words(0), on && !makeExe ? locked : plain) << on << makeExe;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, TestRun, ::testing::Values(3, 7));

}  // namespace
