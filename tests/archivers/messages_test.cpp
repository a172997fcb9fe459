// What the programs tell the user is so: counts, the names and modes of what they write,
// their help, and none of Info-ZIP's own questions and remarks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::kExitGood;
using archivers::kExitWarning;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Nine stored entries of 3,000 random bytes.
std::string NineStored(const TempDir& dir) {
  // Stored and not deflated, each entry takes a little over 3,000 bytes, so the tests can tell
  // where a cut falls: 20,000 bytes hold six whole entries and part of the seventh.
  std::vector<std::string> args = {"-q", "-0", "nine.zip"};
  for (int i = 1; i <= 9; ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    WriteFile(dir / name, Noise(3000, static_cast<uint32_t>(i)));
    args.push_back(name);
  }
  Zip(dir.path(), args);
  return ReadFile(dir / "nine.zip");
}

// The number before " of" in "... written with N of ..." or "... with all N entries".
struct Said {
  bool found = false;
  size_t recovered = 0;
  std::string claim;  // "the 9", "at least 7", or empty for "all"
};

// Group 2 is the number and group 4 the claim. From "written with 6 of at least 7 entries
// recovered" come 6 and "at least 7"; "written with all 9 entries recovered" leaves group 4
// unmatched, which reads as an empty string. Without a match found stays false, so callers check
// it first.
Said Recovered(const std::string& output) {
  static const std::regex re(
      "written with (all )?([0-9]+)( of (the [0-9]+|at least [0-9]+))? entr(y|ies) recovered");
  std::smatch m;
  Said s;
  if (!std::regex_search(output, m, re)) return s;
  s.found = true;
  s.recovered = std::stoul(m[2]);
  s.claim = m[4];
  return s;
}

TEST(RepairSays, HowManyEntriesItRecoveredOfThoseTheArchiveHeld) {
  TempDir src;
  const std::string nine = NineStored(src);
  // One entry's local header is broken; the directory still says nine.
  std::string brokenHeader = nine;
  // Each search after the first starts one past the last hit, since starting on it would find the
  // same header again. The first entry is hit at k = 0, the fifth at k = 4.
  const size_t fifth = [&] {
    size_t at = 0;
    for (int k = 0; k < 5; ++k)
      at = brokenHeader.find(std::string("PK\x03\x04", 4), k ? at + 1 : 0);
    return at;
  }();
  // One byte is replaced and none removed, so the directory and the offsets in it stay as they
  // were.
  brokenHeader[fifth] = 'X';
  const std::string cut = nine.substr(0, 20000);
  const struct {
    const char* name;
    std::string bytes;
    int code;
    std::string claim;
  } cases[] = {
      {"whole", nine, kExitGood, ""},
      {"a local header broken", brokenHeader, kExitWarning, "the 9"},
      // The directory went with the cut: only the headers left tell how many there were.
      {"cut to 20,000 bytes", cut, kExitWarning,
       "at least " + std::to_string(Count(cut, std::string("PK\x03\x04", 4)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    WriteFile(work / "damaged.zip", c.bytes);
    const Result r = RunProgram(Staged("pkzipfix.exe"), {"DAMAGED.ZIP"}, In(work.path()));
    EXPECT_EQ(r.exitCode, c.code) << r.output;
    const Said said = Recovered(r.output);
    ASSERT_TRUE(said.found) << r.output;
    EXPECT_EQ(said.claim, c.claim) << r.output;
    // The number claimed is held against the entries really in the repaired archive, not against a
    // fixed count.
    EXPECT_EQ(said.recovered, Entries(work / "pkfixed.zip").size()) << r.output;
    EXPECT_NE(r.output.find("passes its test"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Zip entry offsets"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(work / "damaged.zip"), c.bytes);
  }
}

TEST(RepairSays, TheNameOfTheFileItWroteWithTheModeTheUmaskGives) {
  TempDir src;
  const std::string cut = NineStored(src).substr(0, 20000);
  for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
    SCOPED_TRACE(mask);
    TempDir work;
    WriteFile(work / "cut.zip", cut);
    // The umask belongs to the whole test process and its children inherit it. It is put back
    // before the ASSERT below, which could return early and leave the mask set for later tests.
    const mode_t before = ::umask(mask);
    const Result first = RunProgram(Staged("pkzipfix.exe"), {"CUT.ZIP"}, In(work.path()));
    const Result second = RunProgram(Staged("pkzipfix.exe"), {"CUT.ZIP"}, In(work.path()));
    ::umask(before);
    // The second run finds pkfixed.zip already there and has to choose the next name.
    for (const auto& [r, name] : {std::pair{first, "pkfixed.zip"}, {second, "pkfix001.zip"}}) {
      // The leading newline makes sure the name starts its line, with no path before it.
      EXPECT_NE(r.output.find(std::string("\n") + name + " written"), std::string::npos)
          << r.output;
      struct stat st {};
      ASSERT_EQ(::stat((work / name).c_str(), &st), 0) << r.output;
      // Mask 022 gives 0644 and mask 027 gives 0640.
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name;
    }
  }
}

TEST(RepairSays, NothingOfInfoZipsQuestions) {
  TempDir src;
  const std::string cut = NineStored(src).substr(0, 20000);
  TempDir work;
  WriteFile(work / "cut.zip", cut);
  const Result r = RunProgram(Staged("pkzipfix.exe"), {"CUT.ZIP"}, In(work.path()));
  // The exit code and the progress line show that the repair ran; without them the absences below
  // would prove nothing.
  ASSERT_EQ(r.exitCode, kExitWarning) << r.output;
  EXPECT_NE(r.output.find("copying: f1.bin"), std::string::npos) << r.output;  // its progress stays
  EXPECT_EQ(r.output.find("single-disk"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("(y/n)"), std::string::npos) << r.output;
}

TEST(Zip2exe, WritesTheNameItsHelpPromisesAndSaysNothingOfOffsets) {
  TempDir dir;
  const Result help = RunProgram(Staged("zip2exe.exe"), {"/h"}, In(dir.path()));
  std::smatch m;
  // The names come from the example in the help itself, so the test holds the program to whatever
  // the help says.
  static const std::regex example("([A-Za-z]+\\.zip) gives ([A-Za-z]+\\.[A-Za-z]+)");
  ASSERT_TRUE(std::regex_search(help.output, m, example)) << help.output;
  const std::string zipName = m[1], exeName = m[2];
  WriteFile(dir / "a.txt", "alpha\n");
  Zip(dir.path(), {"-q", zipName, "a.txt"});
  const Result r =
      RunProgram(Staged("zip2exe.exe"), {DosNameOf(dir.path(), zipName)}, In(dir.path()));
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_TRUE(Exists(dir / exeName)) << r.output;
  EXPECT_TRUE(r.output.starts_with(exeName + " written")) << r.output;
  EXPECT_EQ(r.output.find("offsets"), std::string::npos) << r.output;
}

TEST(PkzipNames, TheExtensionAddedFollowsTheNamesCase) {
  // Only a name without capitals gets .zip: one capital, as in Test, is enough for .ZIP, and a
  // digit, as in v2, does not count as one.
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {{"test", "test.zip"},
               {"TEST", "TEST.ZIP"},
               {"Test", "Test.ZIP"},
               {"v2", "v2.zip"},
               {"sub\\new", "sub/new.zip"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TempDir dir;
    MakeDir(dir / "sub");
    WriteFile(dir / "a.txt", "a");
    const Result r = RunProgram(Staged("pkzip.exe"), {c.typed, "A.TXT"}, In(dir.path()));
    ASSERT_EQ(r.exitCode, kExitGood) << r.output;
    EXPECT_EQ(Entries(dir / c.written), (std::vector<std::string>{"a.txt"})) << r.output;
  }
}

// pkzip C.ZIP -z in a terminal, typing `keys` once its prompt is there.
Result CommentRun(const TempDir& dir, const std::string& keys) {
  return RunInPty(Staged("pkzip.exe"), {"C.ZIP", "-z"}, dir.path(),
                  {{"Type the archive comment", keys}});
}

// unzip -z prints a line naming the archive before the comment, and that line is cut off. With no
// newline in the output, npos + 1 wraps to 0 and all of it is returned.
std::string CommentOf(const std::string& archive) {
  const Result r = RunProgram("unzip", {"-z", archive}, {});
  return r.output.substr(r.output.find('\n') + 1);
}

TEST(PkzipComment, AsksOnceAndKeepsTheCommentWhenNothingIsTyped) {
  // \r is the Enter key and \x04 is Ctrl+D. A dot alone on a line ends the comment, so in the last
  // case new words is the text and the dot only closes it.
  const struct {
    const char* name;
    const char* keys;
    const char* after;
  } cases[] = {{"Ctrl+D at once", "\x04", "old words\n"},
               {"a dot at once", ".\r", "old words\n"},
               {"new words", "new words\r.\r", "new words\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "a.txt", "a");
    Zip(dir.path(), {"-q", "c.zip", "a.txt"});
    RunOptions o = In(dir.path());
    // zip -z takes the comment from its standard input.
    o.input = "old words\n";
    ASSERT_EQ(RunProgram("zip", {"-qz", "c.zip"}, o).exitCode, 0);
    ASSERT_EQ(CommentOf(dir / "c.zip"), "old words\n");

    const Result r = CommentRun(dir, c.keys);
    EXPECT_EQ(r.exitCode, kExitGood) << r.output;
    EXPECT_EQ(CommentOf(dir / "c.zip"), c.after) << r.output;
    EXPECT_EQ(r.output.find("zip file comment"), std::string::npos) << r.output;
    EXPECT_EQ(Count(r.output, "Type the archive comment"), 1u) << r.output;
    if (std::string(c.after) == "old words\n") {
      EXPECT_NE(r.output.find("is kept"), std::string::npos) << r.output;
    }
  }
}

TEST(PkzipView, AReaderThatStopsEarlyEndsTheListingQuietly) {
  TempDir dir;
  MakeDir(dir / "many");
  // A listing well beyond what a pipe holds, so the listing is still being written.
  for (int i = 0; i < 2000; ++i) WriteFile(dir / ("many/n" + std::to_string(i) + ".txt"), "n");
  Zip(dir.path(), {"-q", "-r", "big.zip", "many"});
  for (const char* sw : {"-v", "-vd"}) {
    SCOPED_TRACE(sw);
    RunOptions o = In(dir.path());
    // Standard error goes to a file of its own, so that a complaint about the broken pipe would
    // show there.
    o.errorFile = dir / "stderr.txt";
    Started run = Start(Staged("pkzip.exe"), {sw, "BIG.ZIP"}, o);
    ASSERT_GT(run.pid, 0);
    std::string seen;
    // Seeing the heading proves that output has begun, so the close comes in the middle of the
    // listing and not before it.
    ASSERT_TRUE(ReadUntil(run, "Name", seen)) << seen;
    ::close(run.outputFd);  // as head does after its lines
    run.outputFd = -1;
    const Result r = Finish(run);
    EXPECT_EQ(ReadFile(dir / "stderr.txt"), "");
    EXPECT_NE(r.exitCode, archivers::kExitFailed);
  }
}

TEST(Help, DashDashHelpAndDashQuestionMarkAreHelpToo) {
  for (const char* name : {"pkzip.exe", "pkunzip.exe", "zip2exe.exe", "pkzipfix.exe"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const Result help = RunProgram(Staged(name), {"/h"}, In(dir.path()));
    ASSERT_EQ(help.exitCode, kExitGood);
    for (const char* sw : {"--help", "-?"}) {
      const Result r = RunProgram(Staged(name), {sw}, In(dir.path()));
      EXPECT_EQ(r.exitCode, kExitGood) << sw;
      EXPECT_EQ(r.output, help.output) << sw;
    }
  }
}

TEST(Errors, AnUnreadableDirectoryIsPermissionDenied) {
  TempDir dir;
  // Under root the programs run as user 65534, who must be able to enter this directory and write
  // NEW.ZIP in it; then only locked can be the cause of a refusal.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  MakeDir(dir / "locked");
  WriteFile(dir / "locked/a.txt", "a");
  Zip(dir / "locked", {"-q", "in.zip", "a.txt"});
  // Locked last, since a.txt and in.zip have to be made inside it first.
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0), 0);
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {{"pkzip.exe", {"NEW.ZIP", "LOCKED\\*.*"}, "permission denied: LOCKED\\*.*"},
               {"pkzip.exe", {"NEW.ZIP", "LOCKED\\A.TXT"}, "permission denied: LOCKED\\A.TXT"},
               {"pkunzip.exe", {"-t", "LOCKED\\IN.ZIP"}, "permission denied: LOCKED\\IN.ZIP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // Root reads every directory; the unprivileged user sees what a user would.
    std::string program = Staged(c.program);
    std::vector<std::string> args = c.args;
    if (::geteuid() == 0) {
      // setpriv takes its own options, then the program, then that program's arguments, so all of
      // this goes in front. --clear-groups drops root's extra groups, which could still grant
      // access.
      args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
      program = "setpriv";
    }
    const Result r = RunProgram(program, args, In(dir.path()));
    EXPECT_NE(r.exitCode, kExitGood);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    // A directory that cannot be searched hides whether the file exists, so saying it is missing
    // would be a false answer.
    EXPECT_EQ(r.output.find("not found"), std::string::npos) << r.output;
  }
  ::chmod((dir / "locked").c_str(), 0755);  // for the clean-up
}

}  // namespace
}  // namespace archtest
