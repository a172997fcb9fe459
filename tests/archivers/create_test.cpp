// pkzip creating and changing archives, run as staged against real zip, checked with unzip.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "archivers/session/exit_codes.h"
#include "harness.h"

namespace archtest {
namespace {

using archivers::kExitGood;

// Lets tests compare which entries an archive has without depending on the order they were stored
// in.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class PkzipCreate : public testing::Test {
 protected:
  // Runs the staged pkzip inside the test's directory, with `input` as what the user types; left
  // out, there is nothing to read.
  Result Pkzip(const std::vector<std::string>& args, const std::string& input = {}) {
    RunOptions o = In(dir.path());
    o.input = input;
    return RunProgram(Staged("pkzip.exe"), args, o);
  }
  TempDir dir;
};

TEST_F(PkzipCreate, ListFileWithAnAliasAndAnotherCaseStoresTheHostNames) {
  WriteFile(dir / "My Long Name.txt", "long\n");
  WriteFile(dir / "ReadMe.Txt", "read me\n");
  WriteFile(dir / "other.txt", "not named\n");
  const std::string alias = DosNameOf(dir.path(), "My Long Name.txt");
  // If both names were the same, the list file would not exercise the alias at all.
  ASSERT_NE(alias, "My Long Name.txt");
  // One file is named by its DOS alias and one by its name in capitals, with DOS line ends; the
  // archive must get the names as they are on disk.
  WriteFile(dir / "FILES.LST", alias + "\r\nREADME.TXT\r\n");

  const Result r = Pkzip({"-a", "NEW.ZIP", "@FILES.LST"});
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_EQ(UnzipTest(dir / "NEW.ZIP"), 0);
  EXPECT_EQ(Sorted(Entries(dir / "NEW.ZIP")),
            (std::vector<std::string>{"My Long Name.txt", "ReadMe.Txt"}));
}

TEST_F(PkzipCreate, MaskTakesEveryVisibleFileOfTheDirectoryOnly) {
  MakeDir(dir / "src");
  MakeDir(dir / "src/deep");
  WriteFile(dir / "src/a.txt", "a");
  WriteFile(dir / "src/NOEXT", "no extension");
  WriteFile(dir / "src/two.dots.c", "c");
  WriteFile(dir / "src/.hidden", "hidden");
  WriteFile(dir / "src/deep/deep.txt", "deep");

  // In DOS *.* also matches names without a dot, so NOEXT goes in; the dot file and the
  // subfolder's file stay out.
  ASSERT_EQ(Pkzip({"FLAT.ZIP", "SRC\\*.*"}).exitCode, kExitGood);
  EXPECT_EQ(Sorted(Entries(dir / "FLAT.ZIP")),
            (std::vector<std::string>{"NOEXT", "a.txt", "two.dots.c"}));

  // With p the folders are stored too, spelled as on disk: SRC in the mask, src in the entries.
  ASSERT_EQ(Pkzip({"-rp", "TREE.ZIP", "SRC\\*.*"}).exitCode, kExitGood);
  EXPECT_EQ(
      Sorted(Entries(dir / "TREE.ZIP")),
      (std::vector<std::string>{"src/NOEXT", "src/a.txt", "src/deep/deep.txt", "src/two.dots.c"}));

  // With r alone the subfolder is searched but folders are dropped, so src/deep/deep.txt is stored
  // as deep.txt.
  ASSERT_EQ(Pkzip({"-r", "MASK.ZIP", "SRC\\*.TXT"}).exitCode, kExitGood);
  EXPECT_EQ(Sorted(Entries(dir / "MASK.ZIP")), (std::vector<std::string>{"a.txt", "deep.txt"}));
}

// Handed on as they are, -d.txt would read as a switch and a[1].txt as a pattern that matches
// a1.txt; the decoy would then show up among the entries.
TEST_F(PkzipCreate, DrivePathsAndNamesThatLookLikeOptionsOrWildcards) {
  WriteFile(dir / "-d.txt", "dash");
  WriteFile(dir / "a[1].txt", "bracket");
  WriteFile(dir / "a1.txt", "decoy");
  const std::string archive = "C:" + dir.path() + "/OUT.ZIP";  // C: is "/"
  WriteFile(dir / "LIST",
            DosNameOf(dir.path(), "-d.txt") + "\r\n" + DosNameOf(dir.path(), "a[1].txt") + "\r\n");
  // The whole path takes DOS separators, so C:/x/OUT.ZIP is passed as C:\x\OUT.ZIP.
  std::string dosArchive = archive;
  std::replace(dosArchive.begin(), dosArchive.end(), '/', '\\');
  const Result r = Pkzip({dosArchive, "@LIST"});
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_EQ(Sorted(Entries(dir / "OUT.ZIP")), (std::vector<std::string>{"-d.txt", "a[1].txt"}));
}

TEST_F(PkzipCreate, UpdateWithNothingNewIsSuccessAndLevelsApply) {
  WriteFile(dir / "a.txt", std::string(20000, 'a'));
  // 20000 equal letters would shrink to almost nothing, so "Stored" in the listing can only come
  // from the level 0 asked for.
  ASSERT_EQ(Pkzip({"-e0", "A.ZIP", "A.TXT"}).exitCode, kExitGood);
  EXPECT_NE(RunProgram("unzip", {"-v", dir / "A.ZIP"}, {}).output.find("Stored"),
            std::string::npos);
  const std::string before = ReadFile(dir / "A.ZIP");
  const Result r = Pkzip({"-u", "A.ZIP", "A.TXT"});
  EXPECT_EQ(r.exitCode, kExitGood) << r.output;
  // Byte for byte the same: an update with nothing to do must not rewrite the archive.
  EXPECT_EQ(ReadFile(dir / "A.ZIP"), before);
}

TEST_F(PkzipCreate, MoveDeletesTheFilesAndDeleteRemovesEntriesByMask) {
  WriteFile(dir / "keep.doc", "k");
  WriteFile(dir / "one.txt", "1");
  WriteFile(dir / "two.txt", "2");
  // The mask also covers the archive's own name, yet M.ZIP must still be there after the move.
  ASSERT_EQ(Pkzip({"-m", "M.ZIP", "*.*"}).exitCode, kExitGood);
  EXPECT_FALSE(Exists(dir / "one.txt"));
  EXPECT_FALSE(Exists(dir / "keep.doc"));
  EXPECT_TRUE(Exists(dir / "M.ZIP"));
  ASSERT_EQ(Pkzip({"-d", "M.ZIP", "*.TXT"}).exitCode, kExitGood);
  EXPECT_EQ(Entries(dir / "M.ZIP"), (std::vector<std::string>{"keep.doc"}));
  // The first delete took the last .txt entries, so the same mask now matches nothing, which has
  // an exit code of its own.
  EXPECT_EQ(Pkzip({"-d", "M.ZIP", "*.TXT"}).exitCode, archivers::kExitNoFiles);
}

// A name in the list that leads to no file is told and changes the exit code, but does not keep
// the others out.
TEST_F(PkzipCreate, MissingNamesAreWarningsAndTheRestGoesIn) {
  WriteFile(dir / "here.txt", "h");
  WriteFile(dir / "LIST", "HERE.TXT\r\nGONE.TXT\r\n");
  const Result r = Pkzip({"W.ZIP", "@LIST"});
  EXPECT_EQ(r.exitCode, archivers::kExitWarning);
  EXPECT_NE(r.output.find("GONE.TXT"), std::string::npos) << r.output;
  EXPECT_EQ(Entries(dir / "W.ZIP"), (std::vector<std::string>{"here.txt"}));
}

// zip's progress passes through us on its way to the terminal: every line whole, in order,
// the last ones too, and with the terminal's line ends.
TEST_F(PkzipCreate, EveryProgressLineReachesTheTerminal) {
  std::string expected;
  for (int i = 0; i < 400; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.txt", i);
    WriteFile(dir / name, "small\n");
    // Six bytes do not get smaller by deflating, so zip stores them and each line says 0%; the
    // \r\n comes from the terminal.
    expected += std::string("  adding: ") + name + " (stored 0%)\r\n";
  }
  const Result r = RunInPty(Staged("pkzip.exe"), {"MANY.ZIP", "*.TXT"}, dir.path(), {});
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  // Compares the whole output, so a lost, split or reordered line fails, and so does any line of
  // our own.
  EXPECT_EQ(r.output, expected);
  EXPECT_EQ(Entries(dir / "MANY.ZIP").size(), 400u);
}

TEST_F(PkzipCreate, UpdateThenCommentFromTheTerminal) {
  WriteFile(dir / "a.txt", "a");
  // The line with a lone dot ends the comment; what follows it must be left out, as the search for
  // "not part" checks.
  const Result r = Pkzip({"-uz", "C.ZIP", "A.TXT"}, "first line\nsecond line\n.\nnot part of it\n");
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  const Result comment = RunProgram("unzip", {"-z", dir / "C.ZIP"}, {});
  EXPECT_NE(comment.output.find("first line\nsecond line\n"), std::string::npos) << comment.output;
  EXPECT_EQ(comment.output.find("not part"), std::string::npos) << comment.output;
  EXPECT_EQ(Entries(dir / "C.ZIP"), (std::vector<std::string>{"a.txt"}));
}

TEST_F(PkzipCreate, CommentOnItsOwnEndsWithADotOrCtrlD) {
  WriteFile(dir / "a.txt", "a");
  Zip(dir.path(), {"-q", "c.zip", "a.txt"});
  struct Case {
    const char* typed;
    // Enter arrives from a terminal as \r, and the stored comment must have \n in its place. The
    // closing dot is not stored.
    const char* want;
  } cases[] = {{"typed here\r.\r", "typed here\n"},
               {"ended by ctrl-d\r\x04", "ended by ctrl-d\n"},
               // Keys are not text: Esc, an arrow's sequence, a Ctrl+letter; Tab is.
               {"esc\x1b here\x1b[A,\tthen tab\x07\r.\r", "esc here,\tthen tab\n"}};
  for (const Case& c : cases) {
    const Result r = RunInPty(Staged("pkzip.exe"), {"C.ZIP", "-z"}, dir.path(),
                              {{"Type the archive comment", c.typed}});
    EXPECT_EQ(r.exitCode, kExitGood) << r.output;
    const Result comment = RunProgram("unzip", {"-z", dir / "c.zip"}, {});
    EXPECT_NE(comment.output.find(c.want), std::string::npos) << comment.output;
    // Searches for Esc on its own, since an escape sequence could also have been left elsewhere in
    // the comment.
    EXPECT_EQ(comment.output.find('\x1b'), std::string::npos) << comment.output;
  }
}

}  // namespace
}  // namespace archtest
