// The manual page as man renders it: no warning from the formatter, and it keeps up with
// the options and the machine settings the host answers to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "host/shell_texts.h"
#include "support/process_run.h"
#include "version.h"

namespace e2e {
namespace {

using support::ProcessResult;
using support::RunProcess;

TEST(ManualPage, RendersWithoutWarningsAndNamesEveryOptionAndSetting) {
  if (::access("/usr/bin/man", X_OK) != 0) GTEST_SKIP() << "man is not installed";
  const ProcessResult r =
      RunProcess({"/usr/bin/man", "--warnings", "-l", VELMORE_MAN_PAGE},
                 {"PATH=/usr/bin:/bin", "MANWIDTH=80", "LANG=C.UTF-8", "MAN_KEEP_FORMATTING="});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("VELMORE(1)", 0), 0u) << r.out.substr(0, 200);
  EXPECT_NE(r.out.find("velmore " + std::string(velmore::kVersion)), std::string::npos);
  for (const char* option : {"--help", "--version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  for (const host::MachineSetting& s : host::kMachineSettings) {
    EXPECT_NE(r.out.find(std::string(s.name)), std::string::npos) << s.name;
  }
  // The drives, where the settings file goes, how to quit.
  for (const char* want :
       {"C:     /", "D:     The directory velmore is started in", "V:     velmore's own",
        "~/.config/velmore", "velmore.cfg", "choose 6 in the main menu and answer Y"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // Counted in characters: the page uses a few multi-byte ones such as the times sign.
    size_t width = 0;
    for (unsigned char c : line) width += (c & 0xC0) != 0x80;
    EXPECT_LE(width, 80u) << line;
  }
}

}  // namespace
}  // namespace e2e
