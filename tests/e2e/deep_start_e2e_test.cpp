// velmore started as a new user starts it: in a deep folder of a real home, with no
// velmore.cfg anywhere. The folder is D:, so every built-in path is short; velmore's own
// files go to its per-user folder, never into the user's folder or the user's archives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/process_run.h"
#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 15000;
const char* const kF5 = "\x1b[15~";
const char* const kDown = "\x1b[B";

// The entries of an archive, by Info-ZIP's own listing.
std::set<std::string> Entries(const fs::path& archive) {
  const support::ProcessResult r = support::RunWithOurEnv({"unzip", "-Z1", archive.string()});
  std::set<std::string> lines;
  std::istringstream in(r.out + r.err);
  for (std::string l; std::getline(in, l);) lines.insert(l);
  return lines;
}

// A file of a folder whose name matches without regard to case (DOS names it as typed).
fs::path Caseless(const fs::path& dir, const std::string& upper) {
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (n == upper) return e.path();
  }
  return dir / upper;
}

struct DeepStart : ::testing::Test {
  // An 8.3 name in /tmp, so the DOS path of the start folder has a known length.
  support::TempDir tmp;
  fs::path root, home, start, elsewhere;
  std::unique_ptr<support::PtyTerminal> term;

  DeepStart() {
    root = tmp.path();
    home = root / "home" / "me";
    start = home / "My Documents" / "Family Letters" / "2024 Christmas" / "Letters to family" /
            "Drafts of this year";
    elsewhere = home / "Other Work";
    fs::create_directories(start);
    fs::create_directories(elsewhere);
  }

  // A file at a path below the root, with its folders.
  void Spit(const fs::path& p, const std::string& bytes) {
    tmp.File(p.lexically_relative(root).string(), bytes);
  }

  void Start(const fs::path& in) {
    term = std::make_unique<support::PtyTerminal>();
    e2e::StartToMainMenu(*term, e2e::DistVelmore(),
                         e2e::VelmoreEnv(home.string(), {"SHELL=/bin/sh"}), in.string(), kWaitMs);
  }
  void Press(const std::string& bytes) { e2e::Press(*term, bytes, kWaitMs); }
  void Wait(const std::string& text) { e2e::Wait(*term, text, kWaitMs); }
  // Waits for the text and then until the screen is drawn and the program waits.
  void WaitDrawn(const std::string& text) {
    Wait(text);
    ASSERT_TRUE(term->WaitForInputWait(kWaitMs)) << term->Dump();
  }
  void AnyKeyBackTo(const std::string& menuTitle) { e2e::AnyKeyBackTo(*term, menuTitle, kWaitMs); }
  void QuitFrom(const std::string& quitItem) { e2e::QuitFromMenu(*term, quitItem, kWaitMs); }
};

TEST_F(DeepStart, EveryWorkflowWorksAndVelmoresOwnFilesStayInItsFolder) {
  Spit(start / "a.txt", "alpha\n");
  Spit(start / "Long Report.txt", std::string(3000, 'L'));
  ASSERT_GT(("C:\\TMP\\" + root.filename().string() +
             "\\HOME\\ME\\MYDOCU~1\\FAMILY~1\\2024CH~1\\LETTER~1\\DRAFTS~1")
                .size(),
            60u);
  const fs::path own = home / ".config" / "velmore";
  Start(start);
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);

  // The editor's first row is velmore's own drive; the unzip target is typed anew.
  Press(kF5);
  WaitDrawn("DEFAULT    PARAMETERS");
  EXPECT_EQ(term->Text(34, 8, 4), "V:\\ ") << term->Dump();
  EXPECT_EQ(term->Text(34, 9, 4), "D:\\ ") << term->Dump();
  for (int i = 0; i < 4; ++i) Press(kDown);
  Press("\r");
  Wait("ENTER TEXT");
  Press("D:\\OUT\\\r");
  Press("\x1b");
  Wait("SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ");
  Press("y");
  Wait("Please Enter Your Choice");
  EXPECT_TRUE(fs::exists(own / "velmore.cfg"));
  EXPECT_FALSE(fs::exists(start / "velmore.cfg"));

  // Create ZIP of every file with '*': the paths box shows D:\.
  Press("1");
  WaitDrawn("CREATE ZIP MENU");
  EXPECT_EQ(term->Text(9, 16, 28), " ZIPUP FILE SOURCE PATH: D:\\") << term->Dump();
  EXPECT_EQ(term->Text(9, 15, 28), " PKZIP(c) PROGRAM  PATH: V:\\") << term->Dump();
  Press("1");
  Wait("LONGRE~1.TXT");
  Press("*");
  Press("2");
  Wait("PLEASE -ENTER- ZIP NAME");
  Press("all\r");
  Wait(">all ");
  Press("3");
  Wait("Type the archive comment");  // the built-in switches are -uz
  term->Send(".\r");
  AnyKeyBackTo("CREATE ZIP MENU");
  const fs::path archive = Caseless(start, "ALL.ZIP");
  ASSERT_TRUE(fs::exists(archive)) << term->Dump();
  EXPECT_EQ(Entries(archive), (std::set<std::string>{"a.txt", "Long Report.txt"}));
  EXPECT_FALSE(fs::exists(start / "@list.asc"));
  Press("4");
  Wait("Please Enter Your Choice ?");

  // Unzip it into the typed target, then make a program of it.
  Press("2");
  Wait("THE UNZIPPER MENU");
  Press("1");
  Wait("ALL.ZIP");
  Press("\r");
  Wait("ALL.ZIP     <");
  Press("2");
  AnyKeyBackTo("THE UNZIPPER MENU");
  EXPECT_EQ(support::ReadFile(start / "OUT" / "a.txt"), "alpha\n") << term->Dump();
  Press("3");
  Wait("Please Enter Your Choice ?");
  Press("3");
  Wait("THE MAKE EXE MENU");
  Press("1");
  Wait("ALL.ZIP");
  Press("\r");
  Wait("ALL.ZIP     <");
  Press("2");
  AnyKeyBackTo("THE MAKE EXE MENU");
  EXPECT_TRUE(fs::exists(Caseless(start, "ALL.EXE"))) << term->Dump();
  QuitFrom("3");

  // Started in another folder, the saved defaults are there, over that folder.
  Start(elsewhere);
  Press(kF5);
  WaitDrawn("DEFAULT    PARAMETERS");
  EXPECT_EQ(term->Text(34, 12, 8), "D:\\OUT\\ ") << term->Dump();
  Press("\x1b");
  Wait("Please Enter Your Choice");
  Press("6");
  Wait("QUIT Program");
  Press("y");
  ASSERT_TRUE(term->WaitExit(kWaitMs).has_value());
  EXPECT_FALSE(fs::exists(elsewhere / "velmore.cfg"));
}

TEST_F(DeepStart, ASavedSourcePathListsTheSameFolderAfterASiblingSortsBeforeIt) {
  Spit(start / "Family Letters" / "letter.txt", "Dear all\n");
  Start(start);
  Press(kF5);
  WaitDrawn("DEFAULT    PARAMETERS");
  Press(kDown);
  Press("\r");  // row 2, ZIPUP FILE SOURCE PATH
  Wait("ENTER TEXT");
  Press("D:\\FAMILY~1\\\r");
  Press("\x1b");
  Wait("SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ");
  Press("y");
  Wait("Please Enter Your Choice");
  Press("6");
  Wait("QUIT Program");
  Press("y");
  ASSERT_TRUE(term->WaitExit(kWaitMs).has_value());

  // Numbered over the sorted names alone, FAMILY~1 would now be the album.
  Spit(start / "Family Album" / "photo.txt", "cheese\n");
  Start(start);
  Press("1");
  WaitDrawn("CREATE ZIP MENU");
  EXPECT_EQ(term->Text(9, 16, 37), " ZIPUP FILE SOURCE PATH: D:\\FAMILY~1\\") << term->Dump();
  Press("1");
  Wait("LETTER.TXT");
  EXPECT_FALSE(term->ScreenContains("PHOTO.TXT")) << term->Dump();
  Press("\x1b");
  QuitFrom("4");
}

}  // namespace
