// `cmake --install` into a temporary DESTDIR, and the installed binary run from there: it
// finds its archiver programs and help file from its own place, in a directory of the
// user's that holds no settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "velmore_session.h"
#include "version.h"

namespace e2e {

using support::PtyTerminal;

namespace {

using support::ProcessResult;
using support::RunProcess;
using support::RunWithOurEnv;
using support::TempDir;

namespace fs = std::filesystem;

constexpr int kStartMs = 10000;
constexpr int kWaitMs = 15000;
const char* const kArchivers[] = {"pkzip.exe", "pkunzip.exe", "zip2exe.exe", "pkzipfix.exe"};

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessResult r = RunWithOurEnv(
        {VELMORE_CMAKE, "--install", VELMORE_BUILD_DIR, "--prefix", "/usr"},
        {"DESTDIR=" + stage_.path()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    root_ = stage_ / "usr";
  }

  bool IsExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
  }

  void StartInUsersDir() {
    StartToMainMenu(term_, root_ + "/bin/velmore", VelmoreEnv(user_.path()), user_.path(),
                    kStartMs);
  }

  // Sends once the program waits for input, so the flush at the top of a menu's loop or a
  // prompt's alert cannot swallow the keys.
  void Press(const std::string& bytes) { e2e::Press(term_, bytes, kWaitMs); }
  void Wait(const std::string& text) { e2e::Wait(term_, text, kWaitMs); }
  void Spit(const std::string& name, const std::string& bytes) {
    std::ofstream(user_ / name, std::ios::binary) << bytes;
  }
  std::string Slurp(const std::string& name) { return support::ReadFile(user_ / name); }

  void Quit() {
    Press("6");
    Wait("QUIT Program");
    Press("y");
    std::optional<int> status = term_.WaitExit(kStartMs);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }

  TempDir stage_{"install"};
  TempDir user_;  // an 8.3 name, so its DOS path stays the same for the whole run
  std::string root_;
  PtyTerminal term_;
};

TEST_F(Installed, LaysOutTheFilesByTheGnuDirectories) {
  EXPECT_TRUE(IsExecutable(root_ + "/bin/velmore"));
  for (const char* name : kArchivers) {
    EXPECT_TRUE(IsExecutable(root_ + "/libexec/velmore/" + name)) << name;
  }
  for (const char* file : {"share/velmore/velmore.hlp", "share/velmore/samcom.txt",
                           "share/doc/velmore/velmore.doc", "share/doc/velmore/copyright",
                           "share/man/man1/velmore.1"}) {
    EXPECT_TRUE(fs::is_regular_file(root_ + "/" + file)) << file;
  }
  // Nothing of the build's layout comes along.
  EXPECT_FALSE(fs::exists(root_ + "/bin/pkzip.exe"));
  EXPECT_FALSE(fs::exists(root_ + "/bin/velmore.hlp"));
}

TEST_F(Installed, TheMovedTreeFindsItsOwnFiles) {
  const ProcessResult help =
      RunProcess({root_ + "/bin/velmore", "--help"}, {"PATH=/usr/bin:/bin"}, user_.path());
  ASSERT_EQ(help.exitCode, 0) << help.err;
  EXPECT_NE(help.out.find("archiver programs  " + root_ + "/libexec/velmore\n"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("help file          " + root_ + "/share/velmore\n"), std::string::npos)
      << help.out;
  const ProcessResult version =
      RunProcess({root_ + "/bin/velmore", "--version"}, {"PATH=/usr/bin:/bin"}, user_.path());
  EXPECT_EQ(version.out, "velmore " + std::string(velmore::kVersion) + "\n");
}

// The help file comes from share/velmore of the installed tree: a line changed in that copy
// is the one F10 shows.
TEST_F(Installed, F10ShowsTheMainMenuHelpFromTheInstalledHelpFile) {
  const fs::path help = root_ + "/share/velmore/velmore.hlp";
  std::string text = support::ReadFile(help);
  const std::string marker = "**main menu**\r\n";
  const size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  const size_t first = at + marker.size();
  const std::string mark = "From the installed copy of the help file.";
  text.replace(first, text.find("\r\n", first) - first, mark);
  std::ofstream(help, std::ios::binary | std::ios::trunc) << text;

  StartInUsersDir();
  ASSERT_FALSE(HasFatalFailure());
  Press("\x1b[21~");  // F10
  ASSERT_TRUE(term_.WaitUntil(
      [&] { return term_.Text(18, 4, 46) == mark + std::string(46 - mark.size(), ' '); },
      kWaitMs))
      << term_.Dump();
  EXPECT_EQ(term_.Text(38, 2, 4), "HELP");
  Press("\x1b");
  Wait("Please Enter Your Choice ?");
  Quit();
}

// The built-in comment file is samcom.txt in the start directory, which has none: the
// sample in share/velmore of the installed tree is the one stamped.
TEST_F(Installed, StampsTheInstalledSampleCommentIntoAnArchive) {
  const std::string sample = "The installed sample comment.\r\n";
  std::ofstream(root_ + "/share/velmore/samcom.txt", std::ios::binary | std::ios::trunc) << sample;
  Spit("a.txt", "alpha\n");
  const std::string archive = user_ / "letters.zip";
  ASSERT_EQ(RunProcess({"/usr/bin/zip", "-q", archive, "a.txt"}, {"PATH=/usr/bin:/bin"}, user_.path())
                .exitCode,
            0);
  StartInUsersDir();
  ASSERT_FALSE(HasFatalFailure());
  Press("4");
  Wait("ZIP COMMENTS MENU");
  Press("2");
  Wait("LETTERS.ZIP");
  Press("*");
  Wait("1 = STAMP");
  Press("1");
  Wait("PRESS Any Key To Continue . . .");
  EXPECT_FALSE(term_.ScreenContains("SELECT ANOTHER COMMENT FILE")) << term_.Dump();
  Press(" ");
  Wait("ZIP COMMENTS MENU");
  EXPECT_EQ(RunProcess({"/usr/bin/unzip", "-tq", archive}, {"PATH=/usr/bin:/bin"}).exitCode, 0);
  const ProcessResult z = RunProcess({"/usr/bin/unzip", "-z", archive}, {"PATH=/usr/bin:/bin"});
  EXPECT_NE(z.out.find("The installed sample comment."), std::string::npos) << z.out;
  EXPECT_FALSE(fs::exists(user_ / "samcom.txt"));
  Press("4");
  Wait("Please Enter Your Choice ?");
  Quit();
}

// Without a settings file every path is the user's directory, which holds none of velmore's
// files: the archivers come from libexec/velmore of the installed tree.
TEST_F(Installed, CreatesAnArchiveAndUnzipsItInTheUsersDirectory) {
  Spit("a.txt", "alpha\n");
  Spit("Long-Report-2024.txt", std::string(5000, 'L') + "\n");
  StartInUsersDir();
  ASSERT_FALSE(HasFatalFailure());

  Press("1");
  Wait("CREATE ZIP MENU");
  Press("2");
  Wait("PLEASE -ENTER- ZIP NAME");
  Press("notes.zip\r");
  Wait("notes.zip");
  Press("3");
  // The built-in options are -uz: the archiver asks for the archive's comment.
  Wait("Type the archive comment");
  Press("from the install test\r.\r");
  Wait("PRESS Any Key To Continue . . .");
  EXPECT_FALSE(term_.ScreenContains("An ERROR has occurred")) << term_.Dump();
  Press(" ");
  Wait("CREATE ZIP MENU");
  const std::string archive = user_ / "notes.zip";
  ASSERT_TRUE(fs::exists(archive)) << term_.Dump();
  EXPECT_EQ(RunProcess({"/usr/bin/unzip", "-tq", archive}, {"PATH=/usr/bin:/bin"}).exitCode, 0);
  const ProcessResult names = RunProcess({"/usr/bin/unzip", "-Z1", archive}, {"PATH=/usr/bin:/bin"});
  std::set<std::string> entries;
  std::istringstream lines(names.out);
  for (std::string l; std::getline(lines, l);) entries.insert(l);
  EXPECT_EQ(entries, (std::set<std::string>{"a.txt", "Long-Report-2024.txt"}));
  EXPECT_NE(RunProcess({"/usr/bin/unzip", "-z", archive}, {"PATH=/usr/bin:/bin"})
                .out.find("from the install test"),
            std::string::npos);

  // The files go, so only the extraction can bring them back.
  fs::remove(user_ / "a.txt");
  fs::remove(user_ / "Long-Report-2024.txt");
  Press("4");
  Wait("Please Enter Your Choice ?");
  Press("2");
  Wait("THE UNZIPPER MENU");
  Press("1");
  Wait("NOTES.ZIP");
  Press("\r");
  Wait("NOTES.ZIP   <");
  Press("2");
  Wait("PRESS Any Key To Continue . . .");
  Press(" ");
  Wait("THE UNZIPPER MENU");
  EXPECT_EQ(Slurp("a.txt"), "alpha\n") << term_.Dump();
  EXPECT_EQ(Slurp("Long-Report-2024.txt"), std::string(5000, 'L') + "\n");
  Press("3");
  Wait("Please Enter Your Choice ?");
  Quit();
  EXPECT_FALSE(fs::exists(user_ / "velmore.cfg"));
}

}  // namespace
}  // namespace e2e
