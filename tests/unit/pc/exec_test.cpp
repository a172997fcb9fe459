#include <gtest/gtest.h>

#include <string>

#include "support/virtual_pc.h"

namespace {

using vpc::A;

TEST(Exec, ChildWritesFromTheConsoleCursorInTheConsoleColoursAndTheNextWriteFollows) {
  vpc::VirtualPc v;
  v.WriteFile("tools/prog", "");
  pc::Console& con = v.pc->console;
  con.TextBackground(1);
  con.TextColor(14);
  con.GotoXY(5, 3);
  v.children.Give({.output = "out\r\nline2", .exitCode = 0x1203});
  ASSERT_TRUE(v.pc->Exec("C:\\TOOLS\\PROG", ""));
  EXPECT_EQ(v.Text(5, 3, 3), "out");
  EXPECT_EQ(v.Attr(5, 3), A(14, 1));
  EXPECT_EQ(v.Text(1, 4, 5), "line2");
  EXPECT_EQ(v.pc->ExitCode(), 0x03);  // the low byte
  con.Write("!");
  EXPECT_EQ(v.Char(6, 4), '!');
}

TEST(Exec, TailIsSplitOnBlanksAndPassedWhole) {
  vpc::VirtualPc v;
  v.WriteFile("tools/prog", "");
  // Longer than the 126 characters a DOS tail could hold, with a path past 79 characters
  // in it: cutting either would make the program act on another file.
  const std::string longName = "C:\\" + std::string(70, 'D') + "\\" + std::string(40, 'F') + ".ZIP";
  const std::string tail = "  -e  -sSECRET " + longName + "   C:\\TARGET\\  ";
  ASSERT_TRUE(v.pc->Exec("c:\\tools\\PROG", tail));
  ASSERT_EQ(v.children.runs.size(), 1u);
  const pc::ChildRun& run = v.children.runs[0];
  EXPECT_EQ(run.hostProgram, (v.root() / "tools/prog").string());
  ASSERT_EQ(run.argv.size(), 5u);
  EXPECT_EQ(run.argv[1], "-e");
  EXPECT_EQ(run.argv[2], "-sSECRET");
  EXPECT_EQ(run.argv[3], longName);
  EXPECT_EQ(run.argv[4], "C:\\TARGET\\");
  EXPECT_EQ(run.hostCwd, v.root().string());
}

TEST(Exec, MissingProgramIsNotStarted) {
  vpc::VirtualPc v;
  EXPECT_FALSE(v.pc->Exec("C:\\NOPE.EXE", ""));
  EXPECT_FALSE(v.pc->Exec("C:\\NODIR\\PROG", ""));
  EXPECT_TRUE(v.children.runs.empty());
  // The runner's own refusal (a file that is not executable, a failed exec) counts too.
  v.WriteFile("prog", "");
  v.children.Give({.starts = false});
  EXPECT_FALSE(v.pc->Exec("C:\\PROG", ""));
}

// The program of that name shipped with the system runs when the directory has none; a
// file of the user's own of that name always wins.
TEST(Exec, AMissingProgramFallsBackToTheShippedOneOfThatName) {
  struct Case {
    bool own;
    const char* path;
    std::string expected;  // relative to the root; "shipped" for the shipped copy; empty: not started
  };
  const Case cases[] = {
      {false, "C:\\PK\\pkzip.exe", "shipped"},
      {true, "C:\\PK\\pkzip.exe", "PK/pkzip.exe"},
      {false, "C:\\NODIR\\pkzip.exe", "shipped"},
      {false, "C:\\PK\\other.exe", ""},
  };
  for (const Case& c : cases) {
    vpc::VirtualPc v;
    v.WriteFile("dist/pkzip.exe", "");
    v.children.shipped["pkzip.exe"] = (v.root() / "dist/pkzip.exe").string();
    std::filesystem::create_directories(v.root() / "PK");
    if (c.own) v.WriteFile("PK/pkzip.exe", "");
    const bool started = v.pc->Exec(c.path, " -v A.ZIP");
    EXPECT_EQ(started, !c.expected.empty()) << c.path;
    if (!started) continue;
    const pc::ChildRun& run = v.children.runs.at(0);
    const std::string want = c.expected == "shipped" ? (v.root() / "dist/pkzip.exe").string()
                                                     : (v.root() / c.expected).string();
    EXPECT_EQ(run.hostProgram, want) << c.path;
    EXPECT_EQ(run.argv, (std::vector<std::string>{want, "-v", "A.ZIP"})) << c.path;
  }
}

}  // namespace
