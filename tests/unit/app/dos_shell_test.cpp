/*
 * Runs the DOS shell command on a virtual PC whose child processes are scripted, so no real shell
 * starts. The tests set the DosShellFile default, then look at the recorded run, or at the screen
 * when nothing could be run. The failure cases go through the main menu, since what matters there
 * is also which key the menu reads next.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dos_shell.h"
#include "app/main_menu.h"
#include "pc/dos.h"
#include "support/virtual_pc.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;

const std::string kErrorText(ui::kErrorLineText);

TEST(RunDosShell, MissingCommandComRunsTheLoginShellAtTheDriveRoot) {
  // No COMMAND.COM is created under the virtual root, which is what leads to the login shell.
  vpc::VirtualPc v(vpc::Options{.startDir = "work"});
  v.app->defaults[app::DosShellFile] = "C:\\COMMAND.COM";
  v.children.Give({.output = "shell output\r\n"});
  ASSERT_TRUE(v.Run([&] {
    ui::WriteAt(*v.ui, 1, 1, "caller");
    // The same slot number goes to RunDosShell, which must bring this picture back after the child
    // has written its output.
    ui::SaveScreen(*v.ui, 2);
    app::RunDosShell(*v.app, 2);
  }));
  ASSERT_EQ(v.children.runs.size(), 1u);
  EXPECT_TRUE(v.children.runs[0].loginShell);
  EXPECT_EQ(v.children.runs[0].hostCwd, v.root().string());
  EXPECT_EQ(v.children.runs[0].argv.size(), 1u);  // an empty tail
  // The drive stays at the root of the interpreter's drive, and the caller's screen is back.
  EXPECT_EQ(v.dos->CurrentDir(), "C:\\");
  EXPECT_EQ(v.Text(1, 1, 6), "caller");
  EXPECT_FALSE(v.pc->video.CursorVisible());
}

TEST(RunDosShell, AnExistingInterpreterIsRunByItsHostPath) {
  vpc::VirtualPc v;
  v.WriteFile("bin/mysh", "#!/bin/sh\n");
  // The DOS path is in capitals while the host file is bin/mysh, so the lookup has to ignore case.
  v.app->defaults[app::DosShellFile] = "C:\\BIN\\MYSH";
  ASSERT_TRUE(v.Run([&] { app::RunDosShell(*v.app, 1); }));
  ASSERT_EQ(v.children.runs.size(), 1u);
  EXPECT_FALSE(v.children.runs[0].loginShell);
  EXPECT_EQ(v.children.runs[0].hostProgram, (v.root() / "bin/mysh").string());
}

struct FailCase {
  const char* name;
  std::string shell;
  bool starts;
};

class RunDosShellFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(RunDosShellFails, ShowsTheErrorLineAndTheKeyBecomesTheNextChoice) {
  const FailCase& c = GetParam();
  vpc::VirtualPc v;
  v.app->defaults[app::DosShellFile] = c.shell;
  v.children.Give({.starts = c.starts});
  bool opened = false;
  v.app->screens.unzip = [&](app::App&) { opened = true; };
  // Scan code 61 is F3, the menu's DOS shell key.
  v.Ext(61);
  v.Key('2');  // ends the press-any-key prompt, then is read by the menu
  EXPECT_FALSE(v.Run([&] { app::MainMenu(*v.app); }));
  EXPECT_TRUE(opened);
  bool errorShown = false;
  // The menu has redrawn itself by the end, so the error line is looked for in the recorded
  // frames. Frame coordinates count from 0: column 8, row 1 here is column 9, row 2 on the screen.
  for (const pc::VideoMemory& f : v.host.frames) {
    std::string row;
    for (int col = 8; col < 8 + 64; ++col) row.push_back(static_cast<char>(f.Char(col, 1)));
    if (row == kErrorText && f.Attr(8, 1) == A(12, 0)) errorShown = true;
  }
  EXPECT_TRUE(errorShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunDosShellFails,
    ::testing::Values(FailCase{"NoDriveLetter", "COMMAND.COM", true}, FailCase{"UnknownDrive", "Q:\\COMMAND.COM", true},
                      FailCase{"NotStarted", "C:\\COMMAND.COM", false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
