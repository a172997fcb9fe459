// The real velmore in a pseudo-terminal: F10's help viewer and F5's defaults editor, with the
// settings file they save read back by the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;
const char* const kF3 = "\x1bOR";
const char* const kF5 = "\x1b[15~";
const char* const kF10 = "\x1b[21~";
const char* const kPgDn = "\x1b[6~";
const char* const kUp = "\x1b[A";
const char* const kDown = "\x1b[B";

// velmore started in an empty directory of its own, which is also its PkzipPath (no
// settings file): the help file and the archivers are the ones installed beside velmore.
struct HelpDefaultsRun : ::testing::Test {
  // An 8.3 name: a long one is seen through an alias that changes as other names come and
  // go beside it, and the stored paths would then lead nowhere.
  support::TempDir scratch;
  fs::path dir{scratch.path()};
  std::unique_ptr<support::PtyTerminal> term;

  void Start() {
    term = std::make_unique<support::PtyTerminal>();
    e2e::StartToMainMenu(*term, e2e::DistVelmore(),
                         e2e::VelmoreEnv(dir.string(), {"SHELL=/bin/sh", "PS1=velsh$ "}),
                         dir.string(), kWaitMs);
  }
  // Sends keys and waits until the program has dealt with them and waits for more.
  void Keys(const std::string& keys) {
    term->Send(keys);
    ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  }
  // ZIP INFO in the help viewer: the section's archiver prints its own switches, then the
  // key prompt; the key closes the viewer too, and the menu waits again.
  void ZipInfoBackTo(const std::string& printed, const std::string& menuTitle) {
    Keys("?");
    ASSERT_TRUE(term->WaitForText(printed, kWaitMs)) << term->Dump();
    ASSERT_TRUE(term->WaitForText("PRESS Any Key To Continue . . .", kWaitMs)) << term->Dump();
    ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
    Keys(" ");
    ASSERT_TRUE(term->WaitForText(menuTitle, kWaitMs)) << term->Dump();
    // The viewer empties the key queue as it closes.
    ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  }
  // Zero-based row of the first line of the help text area.
  std::string HelpRow(int row) { return term->Text(18, row - 1, 46); }
  void Quit() {
    Keys("6");
    ASSERT_TRUE(term->WaitForText("QUIT Program", kWaitMs)) << term->Dump();
    ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
    term->Send("y");
    std::optional<int> status = term->WaitExit(kWaitMs);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
  std::vector<std::string> ShippedSection(const std::string& marker) {
    std::ifstream in(fs::path(VELMORE_DIST_DIR) / "velmore.hlp", std::ios::binary);
    std::vector<std::string> body;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (inside && line == "****") break;
      if (inside) body.push_back(line);
      inside = inside || line == marker;
    }
    return body;
  }
  static std::string Padded(std::string s, size_t n = 46) { return s.append(n - s.size(), ' '); }
};

TEST_F(HelpDefaultsRun, F10ShowsTheMainMenuSectionPgDnTurnsAndZipInfoRunsTheArchiver) {
  Start();
  const std::vector<std::string> body = ShippedSection("**main menu**");
  ASSERT_GT(body.size(), 14u);
  const std::string menuRow = term->RowText(8);
  Keys(kF10);
  ASSERT_TRUE(term->WaitUntil([&] { return HelpRow(5) == Padded(body[0]); }, kWaitMs)) << term->Dump();
  EXPECT_EQ(term->Text(38, 2, 4), "HELP");
  EXPECT_EQ(HelpRow(18), Padded(body[13]));
  Keys(kPgDn);
  ASSERT_TRUE(term->WaitUntil([&] { return HelpRow(5) == Padded(body[14]); }, kWaitMs)) << term->Dump();
  ASSERT_NO_FATAL_FAILURE(
      ZipInfoBackTo("PKZIP   puts files into a ZIP archive", "Please Enter Your Choice"));
  EXPECT_EQ(term->RowText(8), menuRow);
  EXPECT_NE(term->Text(38, 2, 4), "HELP");
  Quit();
}

TEST_F(HelpDefaultsRun, F10InTheUnzipMenuShowsItsSectionAndZipInfoRunsPkunzip) {
  Start();
  const std::vector<std::string> body = ShippedSection("**unzip**");
  ASSERT_GT(body.size(), 14u);
  Keys("2");
  ASSERT_TRUE(term->WaitForText("THE UNZIPPER MENU", kWaitMs)) << term->Dump();
  ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  const std::string menuRow = term->RowText(3);
  Keys(kF10);
  ASSERT_TRUE(term->WaitUntil([&] { return HelpRow(5) == Padded(body[0]); }, kWaitMs)) << term->Dump();
  Keys(kPgDn);
  ASSERT_TRUE(term->WaitUntil([&] { return HelpRow(5) == Padded(body[14]); }, kWaitMs)) << term->Dump();
  ASSERT_NO_FATAL_FAILURE(
      ZipInfoBackTo("PKUNZIP   unpacks or tests a ZIP archive", "THE UNZIPPER MENU"));
  EXPECT_EQ(term->RowText(3), menuRow);
  EXPECT_NE(term->Text(38, 2, 4), "HELP");
  Keys("\x1b");
  ASSERT_TRUE(term->WaitForText("Please Enter Your Choice", kWaitMs)) << term->Dump();
  Quit();
}

TEST_F(HelpDefaultsRun, F5SavesATargetPathAndAPasswordThatTheNextStartLoads) {
  Start();
  Keys(kF5);
  ASSERT_TRUE(term->WaitForText("DEFAULT    PARAMETERS", kWaitMs)) << term->Dump();
  Keys(kDown);
  Keys(kDown);
  Keys("\r");  // row 3, ZIPUP FILE TARGET PATH
  ASSERT_TRUE(term->WaitForText("ENTER TEXT", kWaitMs)) << term->Dump();
  Keys("C:\\TMP\\ARCHIVES\r");
  Keys(kUp);
  Keys(kUp);  // row 2, then row 1, then 11 by wrapping around
  Keys(kUp);
  Keys("\r");
  ASSERT_TRUE(term->WaitForText("PASSWORD  MAX(12 CHAR)", kWaitMs)) << term->Dump();
  Keys("Tr0ub4dor\r");
  EXPECT_FALSE(term->ScreenContains("Tr0ub4dor"));
  EXPECT_EQ(term->Text(34, 18, 10), "********* ");
  Keys("\x1b");
  ASSERT_TRUE(term->WaitForText("SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ", kWaitMs)) << term->Dump();
  Keys("y");
  ASSERT_TRUE(term->WaitForText("Please Enter Your Choice", kWaitMs)) << term->Dump();
  Quit();

  // Eleven CR LF lines, readable by the owner alone, in velmore's own folder and not in
  // the user's.
  EXPECT_FALSE(fs::exists(dir / "velmore.cfg"));
  const fs::path cfg = dir / ".config" / "velmore" / "velmore.cfg";
  struct stat st {};
  ASSERT_EQ(stat(cfg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::vector<std::string> lines;
  const std::string s = support::ReadFile(cfg);
  size_t start = 0;
  for (size_t crlf; (crlf = s.find("\r\n", start)) != std::string::npos; start = crlf + 2)
    lines.push_back(s.substr(start, crlf - start));
  EXPECT_EQ(start, s.size()) << "nothing after the last CR LF";
  ASSERT_EQ(lines.size(), 11u) << s;
  EXPECT_EQ(lines[2], "C:\\TMP\\ARCHIVES\\");
  EXPECT_EQ(lines[10], "Tr0ub4dor");
  EXPECT_EQ(lines[6], "-uz");

  // The next start in the same directory loads it: the Unzip menu's default paths show the
  // new target, and the editor the new password's length.
  Start();
  Keys("2");
  ASSERT_TRUE(term->WaitForText("THE UNZIPPER MENU", kWaitMs)) << term->Dump();
  ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  EXPECT_EQ(term->Text(9, 17, 41), " ZIPUP FILE TARGET PATH: C:\\TMP\\ARCHIVES\\") << term->Dump();
  Keys(kF5);
  ASSERT_TRUE(term->WaitForText("DEFAULT    PARAMETERS", kWaitMs)) << term->Dump();
  EXPECT_EQ(term->Text(34, 10, 16), "C:\\TMP\\ARCHIVES\\");
  EXPECT_EQ(term->Text(34, 18, 10), "********* ");
  Keys("\x1b");
  ASSERT_TRUE(term->WaitForText("THE UNZIPPER MENU", kWaitMs)) << term->Dump();
  ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  Keys("\x1b");
  ASSERT_TRUE(term->WaitForText("Please Enter Your Choice", kWaitMs)) << term->Dump();
  Quit();
}

TEST_F(HelpDefaultsRun, F3InTheEditorRunsTheShellAndComesBackToTheEditor) {
  Start();
  Keys(kF5);
  ASSERT_TRUE(term->WaitForText("DEFAULT    PARAMETERS", kWaitMs)) << term->Dump();
  Keys(kDown);
  const std::string row10 = term->RowText(9);
  Keys(kF3);
  ASSERT_TRUE(term->WaitForText("velsh$", kWaitMs)) << term->Dump();
  Keys("exit\r");
  ASSERT_TRUE(term->WaitForText("DEFAULT    PARAMETERS", kWaitMs)) << term->Dump();
  ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  EXPECT_EQ(term->RowText(9), row10);
  EXPECT_FALSE(term->ScreenContains("velsh$"));
  Keys("\x1b");
  ASSERT_TRUE(term->WaitForText("Please Enter Your Choice", kWaitMs)) << term->Dump();
  Quit();
}

}  // namespace
