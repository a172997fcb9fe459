// What the programs say and return when they cannot do what they were asked, and their help.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "archivers/session/exit_codes.h"
#include "harness.h"

namespace archtest {
namespace {

using namespace archivers;

// Runs each program with /h, and so also shows that a slash introduces a switch as a dash does.
TEST(Help, EachNameHasItsOwnScreenful) {
  const char* names[] = {"pkzip.exe", "pkunzip.exe", "zip2exe.exe", "pkzipfix.exe"};
  std::vector<std::string> texts;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const Result r = RunProgram(Staged(name), {"/h"}, In(dir.path()));
    EXPECT_EQ(r.exitCode, kExitGood);
    std::istringstream lines(r.output);
    int count = 0;
    // At most 79 characters a line and, with the check below, at most 22 lines, so the text
    // neither wraps nor scrolls away on a screen of 80 columns.
    for (std::string line; std::getline(lines, line); ++count) EXPECT_LT(line.size(), 80u) << line;
    EXPECT_LT(count, 23);
    // It names the program it is the help of.
    std::string upper = name;
    // Cuts off ".exe", so pkzip.exe is looked for as PKZIP.
    upper.resize(upper.size() - 4);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The blank after the name matters: without it PKZIPFIX would pass for PKZIP.
    EXPECT_TRUE(r.output.starts_with(upper + " ")) << r.output;
    texts.push_back(r.output);
  }
  // Sorted first because std::unique only finds equal neighbours; if any two programs gave the
  // same text, it would return an earlier end.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

// One table of failing commands, run in order in the same directory. None may leave anything
// behind, or a later case would start from a different state: a NEW.ZIP made by one would be an
// existing archive for the next.
TEST(Errors, AreToldAndReturnTheirCode) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  Zip(dir.path(), {"-q", "good.zip", "a.txt"});
  Zip(dir.path(), {"-q", "locked.zip", "a.txt"});
  ASSERT_EQ(::chmod((dir / "locked.zip").c_str(), 0444), 0);
  // Kept to compare at the end, since an error message alone does not prove the archive was left
  // as it was.
  const std::string locked = ReadFile(dir / "locked.zip");
  MakeDir(dir / "ro");
  // Listing and reading work in this folder but creating does not, which is what the RO cases
  // need.
  ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);

  const struct {
    const char* program;
    std::vector<std::string> args;
    // Set on top of the usual environment; a PATH without the tools makes zip or unzip impossible
    // to find, and the message must then name the package to install.
    std::vector<std::string> env;
    int want;
    // Only a part of the message, looked for anywhere in the output, so the wording around it may
    // change.
    const char* says;
    bool unprivileged = false;  // root writes into a read-only directory all the same
  } cases[] = {
      {"pkzip.exe", {"-q", "NEW.ZIP", "A.TXT"}, {}, kExitBadParameters, "unknown switch 'q'"},
      {"pkzip.exe", {"-vd"}, {}, kExitBadParameters, "name the archive"},
      // A switch is quoted as it was typed.
      {"pkzip.exe",
       {"-a", "/tmp/x.zip", "A.TXT"},
       {},
       kExitBadParameters,
       "unknown switch 't' in \"/tmp/x.zip\""},
      {"pkunzip.exe", {"/dq", "GOOD.ZIP"}, {}, kExitBadParameters, "'q' in \"/dq\""},
      {"zip2exe.exe", {"/x", "GOOD"}, {}, kExitBadParameters, "unknown switch \"/x\""},
      {"pkzip.exe", {"-s", "NEW.ZIP", "A.TXT"}, {}, kExitBadParameters, "-s needs a password"},
      {"pkunzip.exe", {"-sa b", "GOOD.ZIP"}, {}, kExitBadParameters, "without blanks"},
      {"pkzip.exe", {"-v", "ABSENT.ZIP"}, {}, kExitNotFound, "ABSENT.ZIP"},
      {"pkzip.exe", {"NEW.ZIP", "@NOLIST.LST"}, {}, kExitNoFiles, "NOLIST.LST"},
      {"pkzip.exe", {"NEW.ZIP", "NOFILE.TXT"}, {}, kExitNoFiles, "NOFILE.TXT"},
      {"pkzip.exe", {"LOCKED.ZIP", "A.TXT"}, {}, kExitCannotAccess, "read-only"},
      {"pkzip.exe", {"RO\\NEW.ZIP", "A.TXT"}, {}, kExitCannotAccess, "cannot write", true},
      {"pkzip.exe", {"NOWHERE\\NEW.ZIP", "A.TXT"}, {}, kExitNotFound, "NOWHERE"},
      {"pkzip.exe", {"Q:\\NEW.ZIP", "A.TXT"}, {}, kExitCannotAccess, "no such drive"},
      {"pkzip.exe",
       {"NEW.ZIP", "A.TXT"},
       {"PATH=/nonexistent"},
       kExitNotStarted,
       "package \"zip\""},
      {"pkunzip.exe", {"-t"}, {}, kExitBadParameters, "name the archive"},
      {"pkunzip.exe", {"-x", "GOOD.ZIP"}, {}, kExitBadParameters, "unknown switch 'x'"},
      {"pkunzip.exe", {"ABSENT.ZIP", "OUT\\"}, {}, kExitNotFound, "ABSENT.ZIP"},
      {"pkunzip.exe", {"GOOD.ZIP", "RO\\SUB\\"}, {}, kExitCannotAccess, "RO\\SUB", true},
      {"pkunzip.exe", {"GOOD.ZIP", "A.TXT"}, {}, kExitCannotAccess, "not a directory"},
      {"pkunzip.exe",
       {"-t", "GOOD.ZIP"},
       {"PATH=/nonexistent"},
       kExitNotStarted,
       "package \"unzip\""},
      {"zip2exe.exe", {"ABSENT"}, {}, kExitNotFound, "ABSENT.ZIP"},
      {"zip2exe.exe", {"-x", "GOOD"}, {}, kExitBadParameters, "unknown switch"},
      {"zip2exe.exe", {"GOOD"}, {"PATH=/usr/local/bin"}, kExitNotStarted, "package \"zip\""},
      {"pkzipfix.exe", {}, {}, kExitBadParameters, "name the one archive"},
      {"pkzipfix.exe", {"ABSENT.ZIP"}, {}, kExitNotFound, "ABSENT.ZIP"},
  };
  for (const auto& c : cases) {
    // Root is not held back by the folder's mode, so these commands would succeed and the wanted
    // code would be wrong.
    if (c.unprivileged && ::geteuid() == 0) continue;
    // Puts the whole command line into the failure message, as many cases share a program and a
    // code.
    std::string trace = c.program;
    for (const std::string& a : c.args) trace += " " + a;
    SCOPED_TRACE(trace);
    RunOptions o = In(dir.path());
    o.extraEnv = c.env;
    const Result r = RunProgram(Staged(c.program), c.args, o);
    EXPECT_EQ(r.exitCode, c.want) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  // As root the owner bits still decide, as DOS read-only does.
  EXPECT_EQ(ReadFile(dir / "locked.zip"), locked);
  // Checked once after all the cases: a command that failed must not leave a new or half-written
  // archive.
  EXPECT_FALSE(Exists(dir / "NEW.ZIP"));
}

TEST(Errors, AnUnknownProgramNameSaysHowToInstallIt) {
  TempDir dir;
  const std::string other = dir / "archiver";
  // The link leads to the real pkzip.exe, so only the name it is started by differs, and that name
  // decides which program it acts as.
  ASSERT_EQ(::symlink(Staged("pkzip.exe").c_str(), other.c_str()), 0);
  const Result r = RunProgram(other, {"-a", "X.ZIP"}, In(dir.path()));
  EXPECT_EQ(r.exitCode, kExitBadParameters);
  // The message must give the names it does answer to; one of them stands for the rest here.
  EXPECT_NE(r.output.find("pkunzip.exe"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace archtest
