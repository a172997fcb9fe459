// The real velmore in a pseudo-terminal stamping, stripping and typing archive comments,
// judged by the real unzip.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;
using support::ProcessResult;
using support::ReadFile;
using support::RunWithOurEnv;

// Each test gets a scratch folder with a configuration, a sample comment and three small archives,
// then drives the menus by keys. A key is sent once the text of its screen has been waited for.
// Results are read from the disk, through unzip and directory listings, and only after the menu is
// back, when the run is over.
constexpr int kWaitMs = 15000;
// Not in sorted order: a test that compares these with Left() sorts a copy first.
const std::vector<std::string> kArchives = {"ONE.ZIP", "TWO.ZIP", "THREE.ZIP"};

const std::string kZip = "/usr/bin/zip";
const std::string kUnzip = "/usr/bin/unzip";

// Drops every carriage return, so "a\r\n" and "a\n" compare equal.
std::string Unix(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Members are destroyed in reverse order, so the terminal goes before the folder velmore works in.
// dir is made from scratch and must stay below it.
struct Comments : ::testing::Test {
  support::TempDir scratch;  // an 8.3 name, so its DOS path is plain
  fs::path dir{scratch.path()};
  std::string dos;
  support::PtyTerminal term;

  Comments() {
    dos = "C:" + dir.string() + "/";
    std::replace(dos.begin(), dos.end(), '/', '\\');
    fs::create_directories(dir / "zips");
    fs::create_directories(dir / "src");
    // The lines hold bare values without keys, so their order gives them their meaning. SRC and
    // ZIPS are lower case on the disk, so finding them relies on names matching without regard to
    // case.
    const std::string lines[] = {dos,         dos + "SRC\\", dos + "ZIPS\\", dos + "ZIPS\\",
                                 dos + "OUT\\", "C:\\BIN\\SH", "-a", "-e", "-vd",
                                 dos + "samcom.txt", "SECRET"};
    std::string cfg;
    for (const std::string& l : lines) cfg += l + "\r\n";
    std::ofstream(dir / "velmore.cfg", std::ios::binary) << cfg;
    fs::copy_file(fs::path(VELMORE_DIST_DIR) / "samcom.txt", dir / "samcom.txt");
    std::ofstream(dir / "src" / "a.txt") << std::string(3000, 'a') << "\n";
    // zip runs inside src, so the entry is stored as plain a.txt. A constructor cannot use the
    // ASSERT macros, hence EXPECT.
    for (const std::string& name : kArchives)
      EXPECT_EQ(RunWithOurEnv({kZip, "-q", (dir / "zips" / name).string(), "a.txt"}, {}, (dir / "src").string()).exitCode, 0);
  }

  void Start() {
    ASSERT_NO_FATAL_FAILURE(e2e::StartToMainMenu(term, e2e::DistVelmore(),
                                                 e2e::VelmoreEnv(dir.string(), {"SHELL=/bin/sh"}),
                                                 dir.string(), kWaitMs));
    Press("4");
    Wait("ZIP COMMENTS MENU");
  }
  void Press(const std::string& bytes) { e2e::Press(term, bytes, kWaitMs); }
  void Wait(const std::string& text) { e2e::Wait(term, text, kWaitMs); }
  // unzip -z prints a line naming the archive and then the comment, so the text after the first
  // newline is the comment, or "" when there is none.
  std::string CommentOf(const std::string& name) {
    const ProcessResult r = RunWithOurEnv({kUnzip, "-z", (dir / "zips" / name).string()});
    EXPECT_EQ(r.exitCode, 0);
    return Unix(r.out.substr(r.out.find('\n') + 1));
  }
  // unzip -t reads every entry against its check sum, which shows that changing the comment left
  // the data whole.
  bool Tests(const std::string& name) { return RunWithOurEnv({kUnzip, "-tq", (dir / "zips" / name).string()}).exitCode == 0; }
  // Sorted because a directory is listed in no fixed order. Comparing the whole list also catches
  // a temporary file left beside the archives.
  std::vector<std::string> Left() {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir / "zips")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Item 2 with every archive marked, up to the choice of what to do with their comments.
  void MarkEveryArchive() {
    Press("2");
    Wait("THREE.ZIP");
    Press("*");
    Wait("1 = STAMP");
  }
  // The end of a run: any key, and the comments menu again.
  void BackToTheMenu() { e2e::AnyKeyBackTo(term, "ZIP COMMENTS MENU", kWaitMs); }
  void Quit() { e2e::QuitFromMenu(term, "4", kWaitMs); }
};

TEST_F(Comments, StampsTheSampleCommentIntoThreeMarkedArchivesAndStripsThemAgain) {
  Start();
  MarkEveryArchive();
  Press("1");
  BackToTheMenu();
  const std::string sample = Unix(ReadFile(dir / "samcom.txt"));
  // An empty sample would make size() - 1 below wrap around and the comparison prove nothing.
  ASSERT_FALSE(sample.empty());
  for (const std::string& name : kArchives) {
    EXPECT_TRUE(Tests(name)) << name;
    // Compares all but the sample's last character, so a difference in how the text ends does not
    // matter: for "ab\n" only "ab" is compared.
    EXPECT_EQ(CommentOf(name).substr(0, sample.size() - 1), sample.substr(0, sample.size() - 1)) << name;
  }
  std::vector<std::string> sorted = kArchives;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Left(), sorted);

  MarkEveryArchive();
  Press("2");
  BackToTheMenu();
  for (const std::string& name : kArchives) {
    EXPECT_TRUE(Tests(name)) << name;
    // Here the whole output must be empty, not just its beginning.
    EXPECT_EQ(CommentOf(name), "") << name;
  }
  EXPECT_EQ(Left(), sorted);
  Quit();
}

// Archives kept behind links: the file a link names is stamped in its own directory, and
// the links stay links, with the same text.
TEST_F(Comments, StampsThroughRelativeAndAbsoluteLinksAndKeepsTheLinks) {
  fs::create_directories(dir / "real");
  for (const char* name : {"R1.ZIP", "R2.ZIP"})
    ASSERT_EQ(RunWithOurEnv({kZip, "-q", (dir / "real" / name).string(), "a.txt"}, {}, (dir / "src").string()).exitCode, 0);
  const fs::path absolute = dir / "real" / "R2.ZIP";
  // A relative target is resolved from the link's own folder, zips, so it needs the "../" to reach
  // real.
  fs::create_symlink("../real/R1.ZIP", dir / "zips" / "REL.ZIP");
  fs::create_symlink(absolute, dir / "zips" / "ABS.ZIP");
  Start();
  MarkEveryArchive();
  Press("1");
  BackToTheMenu();
  const std::string sample = Unix(ReadFile(dir / "samcom.txt"));
  // read_symlink gives the text stored in the link, so a link replaced by a regular file, or
  // rewritten to another path, fails here.
  EXPECT_EQ(fs::read_symlink(dir / "zips" / "REL.ZIP"), fs::path("../real/R1.ZIP"));
  EXPECT_EQ(fs::read_symlink(dir / "zips" / "ABS.ZIP"), absolute);
  for (const char* name : {"REL.ZIP", "ABS.ZIP", "ONE.ZIP"}) {
    EXPECT_TRUE(Tests(name)) << name;
    EXPECT_EQ(CommentOf(name).substr(0, sample.size() - 1), sample.substr(0, sample.size() - 1)) << name;
  }
  EXPECT_EQ(Left(), (std::vector<std::string>{"ABS.ZIP", "ONE.ZIP", "REL.ZIP", "THREE.ZIP", "TWO.ZIP"}));
  std::vector<std::string> real;
  for (auto& e : fs::directory_iterator(dir / "real")) real.push_back(e.path().filename().string());
  std::sort(real.begin(), real.end());
  // No working file may stay in the folder where the stamping took place.
  EXPECT_EQ(real, (std::vector<std::string>{"R1.ZIP", "R2.ZIP"}));
  Quit();
}

// Links that lead nowhere, or to a directory, by the time the run reaches them (marked while
// they still led to archives): the disk-error box for each, nothing changed, the run goes on.
TEST_F(Comments, ADanglingLinkOrALinkToADirectoryGivesTheDiskErrorBoxAndChangesNothing) {
  fs::create_directories(dir / "real" / "folder");
  for (const char* name : {"GONE.ZIP", "X.ZIP"})
    ASSERT_EQ(RunWithOurEnv({kZip, "-q", (dir / "real" / name).string(), "a.txt"}, {}, (dir / "src").string()).exitCode, 0);
  std::ofstream(dir / "real" / "folder" / "inside.txt") << "kept";
  fs::create_symlink("../real/GONE.ZIP", dir / "zips" / "DANGLE.ZIP");
  fs::create_symlink("../real/X.ZIP", dir / "zips" / "DIR.ZIP");
  Start();
  MarkEveryArchive();
  // The targets change between the marking and the choice: one loses its file, the other is linked
  // anew to a folder. Done before the marking, the list would be read with the links already
  // broken.
  fs::remove(dir / "real" / "GONE.ZIP");
  fs::remove(dir / "zips" / "DIR.ZIP");
  fs::create_symlink("../real/folder", dir / "zips" / "DIR.ZIP");
  Press("1");
  // One box for each broken link; the key closes it and lets the run reach the next archive.
  for (int box = 0; box < 2; ++box) {
    SCOPED_TRACE(box);
    Wait("FILE/DISK Error !");
    Press(" ");
  }
  BackToTheMenu();
  EXPECT_EQ(fs::read_symlink(dir / "zips" / "DANGLE.ZIP"), fs::path("../real/GONE.ZIP"));
  EXPECT_EQ(fs::read_symlink(dir / "zips" / "DIR.ZIP"), fs::path("../real/folder"));
  // Writing through the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(dir / "real" / "GONE.ZIP"));
  std::vector<std::string> inFolder;
  for (auto& e : fs::directory_iterator(dir / "real" / "folder")) inFolder.push_back(e.path().filename().string());
  // A link to a folder must not lead to an archive or a working file being put inside it.
  EXPECT_EQ(inFolder, std::vector<std::string>{"inside.txt"});
  EXPECT_EQ(ReadFile(dir / "real" / "folder" / "inside.txt"), "kept");
  const std::string sample = Unix(ReadFile(dir / "samcom.txt"));
  for (const std::string& name : kArchives)
    EXPECT_EQ(CommentOf(name).substr(0, sample.size() - 1), sample.substr(0, sample.size() - 1)) << name;
  EXPECT_EQ(Left(), (std::vector<std::string>{"DANGLE.ZIP", "DIR.ZIP", "ONE.ZIP", "THREE.ZIP", "TWO.ZIP"}));
  Quit();
}

// The comment is typed to zip itself in the same terminal, so the keys after the file choice go to
// its prompt and not to a velmore menu.
TEST_F(Comments, ItemThreeTakesACommentTypedToTheArchiver) {
  Start();
  Press("3");
  Wait("THREE.ZIP");
  Press("\r");  // the first name: ONE.ZIP
  Wait("comment");
  Press("typed at the prompt\r");
  // zip reads comment lines until one that holds only a period; that line is not part of the
  // comment.
  Press(".\r");
  Wait("ZIP COMMENTS MENU");
  EXPECT_TRUE(Tests("ONE.ZIP"));
  EXPECT_EQ(CommentOf("ONE.ZIP"), "typed at the prompt\n");
  Quit();
}

}  // namespace
