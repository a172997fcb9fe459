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

}  // namespace
