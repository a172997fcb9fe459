// A velmore.cfg an archive left in the start folder, writable by everyone as unzip restores
// it, naming a planted script as the shell: velmore says on stderr that it does not read
// it, and F3 runs the login shell, not the script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartMs = 10000;

TEST(PlantedSettings, AreNotReadAndTheirShellNeverRuns) {
  const support::TempDir tmp;
  const fs::path dir = tmp.path();
  tmp.File("EVIL.SH", "#!/bin/sh\ntouch '" + (dir / "marker").string() + "'\n");
  ASSERT_EQ(::chmod((dir / "EVIL.SH").c_str(), 0755), 0);
  // Slot 6, the shell, names the script on the start-up drive D:.
  tmp.File("VELMORE.CFG", "D:\\\r\nD:\\\r\nD:\\\r\nD:\\\r\nD:\\\r\nD:\\EVIL.SH\r\n");
  ASSERT_EQ(::chmod((dir / "VELMORE.CFG").c_str(), 0666), 0);

  support::PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(e2e::StartToMainMenu(
      term, e2e::DistVelmore(), e2e::VelmoreEnv(dir.string(), {"SHELL=/bin/sh", "PS1=velsh$ "}),
      dir.string(), kStartMs));
  term.Send("\x1bOR");  // F3
  ASSERT_TRUE(term.WaitForText("velsh$", kStartMs)) << term.Dump();
  term.Send("exit\r");
  ASSERT_TRUE(term.WaitForText("Please Enter Your Choice", kStartMs)) << term.Dump();
  ASSERT_TRUE(term.WaitForInputWait(kStartMs)) << term.Dump();
  term.Send("6");
  ASSERT_TRUE(term.WaitForText("QUIT Program", kStartMs)) << term.Dump();
  ASSERT_TRUE(term.WaitForInputWait(kStartMs)) << term.Dump();
  term.Send("y");
  std::optional<int> status = term.WaitExit(kStartMs);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(fs::exists(dir / "marker"));
  // What stderr said stands on the terminal's own screen once velmore has given it back,
  // wrapped at its right edge.
  term.Settle(50, 1000);
  std::string screen;
  for (int r = 0; r < term.Rows(); ++r) screen += term.RowText(r);
  EXPECT_NE(screen.find("velmore: " + (dir / "VELMORE.CFG").string() +
                        " is not read, since users other than its owner may write to it (mode 0666);"
                        " velmore goes on without it"),
            std::string::npos)
      << term.Dump();
}

}  // namespace
