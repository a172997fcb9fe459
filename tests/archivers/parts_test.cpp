// The parts of the archiver programs that stand on their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <sstream>

#include "archivers/info_zip/child_process.h"
#include "archivers/info_zip/listing_sort.h"
#include "archivers/info_zip/tools.h"
#include "archivers/programs/entry_match.h"
#include "archivers/programs/file_args.h"
#include "archivers/programs/help_text.h"
#include "archivers/session/program_name.h"
#include "harness.h"

namespace archivers {
namespace {

// Calls the archiver programs' helpers directly, from plain text functions to the runner of child
// processes. The text tests compare results with fixed tables; the listing tests sort a sample
// listing and read the order back through Names. The RunTool tests build a ToolRun with Program,
// set its input, output and limits, and check the ToolResult. They start real system programs such
// as cat, yes and dd, so these must be in /usr/bin or /bin.
TEST(ProgramName, FromArgv0) {
  struct Case {
    const char* argv0;
    Program want;
  } cases[] = {
      {"pkzip.exe", Program::Pkzip},
      {"/opt/velmore/dist/PKUNZIP.EXE", Program::Pkunzip},
      {"C:\\VELMORE\\ZIP2EXE.EXE", Program::Zip2exe},
      {"pkzipfix", Program::Pkzipfix},
      {"velmore_archiver", Program::Unknown},
      {"pkzip.exe.bak", Program::Unknown},
      {"", Program::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramFromArgv0(c.argv0), c.want) << c.argv0;
}

TEST(HelpText, FitsTheScreenAndDiffers) {
  const Program programs[] = {Program::Pkzip, Program::Pkunzip, Program::Zip2exe,
                              Program::Pkzipfix};
  for (Program p : programs) {
    std::istringstream lines{std::string(HelpText(p))};
    int count = 0;
    // The count rises once for each line read, so a last line without a newline counts too. The
    // bounds below allow 4 to 22 lines of at most 79 characters.
    for (std::string line; std::getline(lines, line); ++count) {
      EXPECT_LT(line.size(), 80u) << ProgramLabel(p) << ": " << line;
    }
    EXPECT_GT(count, 3) << ProgramLabel(p);
    EXPECT_LT(count, 23) << ProgramLabel(p);
    for (Program q : programs) {
      if (q != p) {
        EXPECT_NE(HelpText(p), HelpText(q));
      }
    }
  }
}

TEST(ListFile, CrLfLinesBlanksAndCtrlZ) {
  // Spaces around a name go, but its case and backslashes stay, and Ctrl-Z ends the list even in
  // the middle of a line. The escape \x1a stops before "ignored" because i is not a hex digit; a
  // word starting with a to f would become part of it.
  EXPECT_EQ(ListFileNames("A.TXT\r\n  SUB\\B.TXT \r\n\r\nMY-LON~1.ZIP\nlast\x1aignored\r\n"),
            (std::vector<std::string>{"A.TXT", "SUB\\B.TXT", "MY-LON~1.ZIP", "last"}));
  EXPECT_TRUE(ListFileNames("\r\n \r\n").empty());
}

TEST(ZipInputName, RelativeBelowTheDirectoryOnly) {
  EXPECT_EQ(ZipInputName("/w/sub/a.txt", "/w"), "sub/a.txt");
  EXPECT_EQ(ZipInputName("/w/a.txt", "/w/"), "a.txt");
  // /wx begins with the same characters as /w but is another directory, so the name stays
  // absolute.
  EXPECT_EQ(ZipInputName("/wx/a.txt", "/w"), "/wx/a.txt");
  EXPECT_EQ(ZipInputName("/a.txt", "/"), "a.txt");
}

TEST(EntryMatch, DosMasksOnStoredNames) {
  // A mask without a directory is held against the last part of the entry's name, so *.TXT finds
  // sub/notes.txt. Case is ignored, a backslash matches a slash, ? needs exactly one character,
  // and brackets stand for themselves. *.* also takes names without a dot.
  struct Case {
    const char* pattern;
    const char* entry;
    bool match;
  } cases[] = {
      {"*.*", "README", true},          {"*.*", "sub/a.txt", true},
      {"*.TXT", "sub/notes.txt", true}, {"*.TXT", "notes.txt.gz", false},
      {"A?C.*", "abc.doc", true},       {"A?C.*", "ac.doc", false},
      {"SUB\\*.*", "sub/a.txt", true},  {"SUB\\*.*", "other/a.txt", false},
      {"notes.txt", "NOTES.TXT", true}, {"*", "x.y", true},
      {"[1].txt", "[1].txt", true},     {"[1].txt", "1.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryMatches(c.pattern, c.entry), c.match) << c.pattern << " ~ " << c.entry;
  }
  // The result keeps the order of the entries, not of the patterns, which would have put d.c
  // before b.h.
  EXPECT_EQ(MatchingEntries({"*.c", "b.h"}, {"a.c", "b.h", "c.h", "d.c"}),
            (std::vector<std::string>{"a.c", "b.h", "d.c"}));
}

// The comment holds a line that starts like the rule above the entries, to show that sorting does
// not begin there. Names start at column 58, so the third space before "spaced name.c" belongs to
// the name.
constexpr const char* kListing =
    "Archive:  /w/x.zip\n"
    "a comment line\n"
    "-------- a rule in the comment\n"
    " Length   Method    Size  Cmpr    Date    Time   CRC-32   Name\n"
    "--------  ------  ------- ---- ---------- ----- --------  ----\n"
    "     300  Defl:N      100  67% 2024-03-09 14:05 11111111  b.txt\n"
    "      10  Stored       10   0% 2023-12-31 23:59 22222222  sub/a.doc\n"
    "    5000  Defl:N      500  90% 2024-03-09 09:00 33333333   spaced name.c\n"
    "--------          -------  ---                            -------\n"
    "    5310              610  89%                            3 files\n";

std::vector<std::string> Names(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // Column 7 is the last digit of the right-aligned length, which headings and rules lack. The
    // size test comes first so that the indexing stays inside the line.
    if (line.size() > 58 && line[2] != '-' && std::isdigit(static_cast<unsigned char>(line[7]))) {
      // The totals line also has a digit in column 7 and is told apart only by the word "files",
      // so no sample entry may have that word in its name.
      if (line.find("files") == std::string::npos) names.push_back(line.substr(58));
    }
  }
  return names;
}

TEST(ListingSort, ByEachKeyKeepingHeadAndTotals) {
  // Key d orders by date and then time: the two entries of 2024-03-09 come as 09:00, then 14:05.
  // An empty key keeps the stored order, which reverse turns round.
  struct Case {
    const char* keys;
    bool reverse;
    std::vector<std::string> order;
  } cases[] = {
      {"d", false, {"sub/a.doc", " spaced name.c", "b.txt"}},
      {"d", true, {"b.txt", " spaced name.c", "sub/a.doc"}},
      {"n", false, {" spaced name.c", "b.txt", "sub/a.doc"}},
      {"e", false, {" spaced name.c", "sub/a.doc", "b.txt"}},
      {"s", false, {"sub/a.doc", "b.txt", " spaced name.c"}},
      {"p", false, {"sub/a.doc", "b.txt", " spaced name.c"}},
      {"", true, {" spaced name.c", "sub/a.doc", "b.txt"}},
  };
  for (const Case& c : cases) {
    const std::string sorted = SortVerboseListing(kListing, c.keys, c.reverse);
    EXPECT_EQ(Names(sorted), c.order) << c.keys << (c.reverse ? " reversed" : "");
    // An equal size shows that lines were moved, with none lost or added.
    EXPECT_EQ(sorted.size(), std::string(kListing).size());
    EXPECT_TRUE(sorted.starts_with("Archive:  /w/x.zip\na comment line\n-------- a rule"));
    EXPECT_TRUE(sorted.ends_with("3 files\n"));
  }
}

TEST(ListingSort, TwoDigitYearsAndUnknownLayoutsLeftAlone) {
  const std::string old =
      " Length   Method    Size  Cmpr    Date    Time   CRC-32   Name\n"
      "--------  ------  ------- ---- ---------- ----- --------  ----\n"
      "       1  Stored        1   0% 01-02-99 10:00 00000000  late\n"
      "       1  Stored        1   0% 12-31-98 10:00 00000000  early\n"
      "--------\n";
  const std::string sorted = SortVerboseListing(old, "d", false);
  // Compared as text, 01-02-99 would come before 12-31-98; the year has to count first.
  EXPECT_LT(sorted.find("early"), sorted.find("late"));
  EXPECT_EQ(SortVerboseListing("no rules here\n", "d", false), "no rules here\n");
}

TEST(ChildEnvironment, DropsOptionVariablesAndCarriesThePassword) {
  std::vector<std::string> mine = {"PATH=/bin",   "ZIP=-e",     "ZIPOPT=-vd",    "UNZIP=-o",
                                   "UNZIPOPT=-x", "ZIPINFO=-l", "ZIPINFOOPT=-v", "ZIPPER=kept"};
  std::vector<char*> environment;
  // The pointers lead into the strings of mine, which must stay alive and unmoved during the calls
  // below.
  for (std::string& e : mine) environment.push_back(e.data());
  environment.push_back(nullptr);
  const std::string password = "\"quoted secret";
  EXPECT_EQ(ChildEnvironment(environment.data(), nullptr, PasswordFor::Zip),
            (std::vector<std::string>{"PATH=/bin", "ZIPPER=kept"}));
  // ZIPPER stays because whole names are compared, not beginnings. The password is passed on with
  // its quote and space unchanged.
  EXPECT_EQ(ChildEnvironment(environment.data(), &password, PasswordFor::Zip),
            (std::vector<std::string>{"PATH=/bin", "ZIPPER=kept", "ZIPOPT=-P\"quoted secret"}));
  EXPECT_EQ(ChildEnvironment(environment.data(), &password, PasswordFor::Unzip).back(),
            "UNZIP=-P\"quoted secret");
}

TEST(FindTool, MissingToolNamesItsPackage) {
  std::string path, missing;
  // The search path also holds a relative directory and an empty element, and neither may yield a
  // tool.
  EXPECT_FALSE(FindTool("zip", "relative/dir::/nonexistent", path, missing));
  EXPECT_TRUE(path.empty());
  EXPECT_NE(missing.find("\"zip\""), std::string::npos) << missing;
  // The package can differ from the tool: unzipsfx is reported under unzip.
  EXPECT_FALSE(FindTool("unzipsfx", "/nonexistent", path, missing));
  EXPECT_NE(missing.find("\"unzip\""), std::string::npos) << missing;
  EXPECT_TRUE(FindTool("sh", "/nonexistent:/bin", path, missing));
  EXPECT_EQ(path, "/bin/sh");
}

// From here on the bare name Program finds this function before the type, so tests that declare
// variables of that type stand above it.
ToolRun Program(std::vector<std::string> argv) {
  ToolRun run;
  // The lookup must come before argv is moved away. A program that is not found leaves an empty
  // path.
  run.program = FindOnPath(argv[0], "/usr/bin:/bin").value_or("");
  run.argv = std::move(argv);
  return run;
}

TEST(RunTool, FeedsStdinAndCapturesOutput) {
  ToolRun run = Program({"cat"});
  run.input = ToolRun::Input::Feed;
  // RunTool has to read while it is still writing: cat stops reading once its own output pipe is
  // full, so feeding everything first would block both sides.
  run.feed = std::string(1 << 20, 'x') + "end";  // more than a pipe holds at once
  run.output = ToolRun::Output::Capture;
  const ToolResult r = RunTool(run);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, run.feed);
}

TEST(RunTool, StopsEndlessOutputAtItsLimit) {
  ToolRun run = Program({"yes", "again"});
  run.input = ToolRun::Input::Nothing;
  run.output = ToolRun::Output::Capture;
  run.outputLimit = 1 << 16;
  const ToolResult r = RunTool(run);
  EXPECT_TRUE(r.outputOverflow);
  // yes never ends by itself, so a signal must have ended it.
  EXPECT_NE(r.signal, 0);
  EXPECT_LE(r.output.size(), run.outputLimit);
}

TEST(RunTool, CountsLinesAgainstItsLineLimitAndALongLineForEachPiece) {
  // "again\n" is 6 bytes: 1,000 lines are 6,000 bytes, far under any byte limit.
  const struct {
    std::vector<std::string> argv;
    size_t limit;
    bool stopped;
  } cases[] = {
      {{"seq", "1000"}, 1000, false},
      {{"seq", "1001"}, 1000, true},
      {{"yes", "again"}, 1000, true},
      // One line of 4 KiB less a byte is one line; of 8 KiB and more, two.
      {{"head", "-c", std::to_string(kLongLine - 1), "/dev/zero"}, 1, false},
      {{"head", "-c", std::to_string(2 * kLongLine), "/dev/zero"}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv[0] + " " + c.argv[1]);
    ToolRun run = Program(c.argv);
    run.input = ToolRun::Input::Nothing;
    run.output = ToolRun::Output::Capture;
    run.lineLimit = c.limit;
    const ToolResult r = RunTool(run);
    // Only the overflow flag is checked for stopped cases: the 1,001 lines of seq are just 3,898
    // bytes, so it may have ended before it could be stopped.
    EXPECT_EQ(r.outputOverflow, c.stopped);
    if (!c.stopped) {
      EXPECT_EQ(r.exitCode, 0);
    }
  }
}

TEST(RunTool, StopsAChildThatOutgrowsItsBound) {
  archtest::TempDir dir;
  const std::string file = dir / "grows";
  ToolRun run = Program({"dd", "if=/dev/zero", "of=" + file, "bs=65536"});
  run.input = ToolRun::Input::Nothing;
  run.output = ToolRun::Output::Capture;
  // dd has no count and would write on; this limit ends the run if the bound does not, and
  // timedOut below tells the two apart.
  run.timeLimitMs = 20000;
  constexpr off_t kBound = 1 << 20;
  // A file that dd has not created yet counts as within the bound. The lambda holds file by
  // reference, so file must outlive the run.
  run.withinBound = [&file] {
    struct stat st {};
    return ::stat(file.c_str(), &st) != 0 || st.st_size <= kBound;
  };
  const ToolResult r = RunTool(run);
  EXPECT_TRUE(r.outOfBound);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.signal, SIGTERM);
}

TEST(RunTool, StopsAtItsTimeLimit) {
  ToolRun run = Program({"sleep", "30"});
  run.timeLimitMs = 100;
  const ToolResult r = RunTool(run);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.signal, SIGTERM);
}

TEST(RunTool, ReportsExitCodesAndProgramsThatDoNotStart) {
  ToolRun run = Program({"false"});
  // A non-zero exit code is an ordinary result; only a program that cannot be started sets started
  // to false and fills error.
  EXPECT_EQ(RunTool(run).exitCode, 1);
  ToolRun missing;
  missing.program = "/nonexistent/zip";
  missing.argv = {"zip"};
  const ToolResult r = RunTool(missing);
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace archivers
