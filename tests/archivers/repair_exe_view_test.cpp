// pkzipfix, zip2exe and pkzip -v, run as staged against real Info-ZIP.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::kExitGood;

// Finds where the last entry's data starts. The search runs backwards from the central directory
// to the nearest local header, whose fixed part is 30 bytes, with the name length at offset 26 and
// the extra field length at 28. A header at 0 with a nine-byte name and no extra field gives 39.
size_t LastEntryData(const std::string& b) {
  const size_t header = b.rfind(std::string("PK\x03\x04", 4), CentralStart(b));
  return header + 30 + Le16(b, header + 26) + Le16(b, header + 28);
}

class Repair : public testing::Test {
 protected:
  // The order of the names matters: three.txt goes in last, so a cut near the end can hurt only
  // that entry and leaves one.txt and two.bin whole.
  void SetUp() override {
    WriteFile(dir / "one.txt", "first entry\n");
    WriteFile(dir / "two.bin", Noise(60000, 2));
    WriteFile(dir / "three.txt", std::string(9000, '3'));
    Zip(dir.path(), {"-q", "whole.zip", "one.txt", "two.bin", "three.txt"});
    whole = ReadFile(dir / "whole.zip");
  }
  TempDir dir;
  // The intact archive's bytes, from which tests cut or alter copies and against which they check
  // that the file on disk is unchanged.
  std::string whole;
};

TEST_F(Repair, EveryCutEndsInAnArchiveThatPassesItsTest) {
  // A lost entry is a warning; the archive written still passes.
  const struct {
    const char* name;
    // The number of bytes kept from the front. The first cut is the midpoint of the last entry's
    // data: data from 100 to 140 would be cut at 120. The two later cuts lie beyond all entry
    // data, so nothing is lost and the exit code is good.
    size_t at;
    int code;
  } cuts[] = {
      {"in the data of the last entry", (LastEntryData(whole) + CentralStart(whole)) / 2,
       archivers::kExitWarning},
      {"in the central directory", (CentralStart(whole) + EndRecord(whole)) / 2, kExitGood},
      {"in the end record", EndRecord(whole) + 10, kExitGood},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.name);
    TempDir work;
    const std::string damaged = whole.substr(0, cut.at);
    WriteFile(work / "broken.zip", damaged);
    // The name is given in capitals though the file is lower case, so the run also depends on the
    // program finding it regardless of case.
    const Result r = RunProgram(Staged("pkzipfix.exe"), {"BROKEN.ZIP"}, In(work.path()));
    EXPECT_EQ(r.exitCode, cut.code) << r.output;
    EXPECT_EQ(UnzipTest(work / "pkfixed.zip"), 0) << r.output;
    EXPECT_EQ(ReadFile(work / "broken.zip"), damaged);
    const std::vector<std::string> saved = Entries(work / "pkfixed.zip");
    // Two is the floor because even the earliest cut falls inside the third entry.
    EXPECT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0], "one.txt");
    // Nothing of the work is left behind.
    EXPECT_EQ(DirNames(work.path()), (std::vector<std::string>{"broken.zip", "pkfixed.zip"}));
  }
}

TEST_F(Repair, ATakenNameIsNeverOverwritten) {
  // The taken name differs in case from the pkfixed.zip otherwise written, yet it still counts as
  // taken, and the result goes to pkfix001.zip.
  WriteFile(dir / "PKFIXED.ZIP", "someone else's");
  const Result r = RunProgram(Staged("pkzipfix.exe"), {"WHOLE.ZIP"}, In(dir.path()));
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_EQ(ReadFile(dir / "PKFIXED.ZIP"), "someone else's");
  EXPECT_EQ(UnzipTest(dir / "pkfix001.zip"), 0);
  EXPECT_EQ(ReadFile(dir / "whole.zip"), whole);
}

TEST_F(Repair, NothingToSaveIsAFailureAndLeavesNoFile) {
  // The end record claims a second part that does not exist: zip asks where it is.
  std::string split = whole;
  // These two fields hold the number of this disk and of the disk where the central directory
  // starts. Both count from 0, so 1 means the second.
  Put16(split, EndRecord(split) + 4, 1);
  Put16(split, EndRecord(split) + 6, 1);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"text", std::string(4000, 'x')}, {"split", split}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    WriteFile(work / "bad.zip", c.bytes);
    const Result r = RunProgram(Staged("pkzipfix.exe"), {"BAD.ZIP"}, In(work.path()));
    EXPECT_EQ(r.exitCode, archivers::kExitArchiveError) << r.output;
    // Only the input may remain, so a half-written result or a leftover work file fails the test.
    EXPECT_EQ(DirNames(work.path()), (std::vector<std::string>{"bad.zip"}));
    EXPECT_NE(r.output.find("PKZIPFIX: "), std::string::npos) << r.output;
  }
}

TEST(Zip2exe, TheProgramUnpacksItselfIntoAnEmptyDirectory) {
  TempDir dir;
  WriteFile(dir / "a.txt", "alpha\n");
  WriteFile(dir / "b.bin", Noise(30000, 3));
  Zip(dir.path(), {"-q", "My Pack.zip", "a.txt", "b.bin"});
  // The long name has a space, so the program gets its DOS name; the result must still be named
  // after the long one, My Pack.exe.
  const Result r =
      RunProgram(Staged("zip2exe.exe"), {DosNameOf(dir.path(), "My Pack.zip")}, In(dir.path()));
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  struct stat st {};
  ASSERT_EQ(::stat((dir / "My Pack.exe").c_str(), &st), 0) << r.output;
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // Unpacking happens in a directory of its own, since a.txt and b.bin already lie beside the
  // program and would hide a failure to extract.
  MakeDir(dir / "empty");
  const Result run = RunProgram(dir / "My Pack.exe", {}, In(dir / "empty"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(dir / "empty/a.txt"), "alpha\n");
  EXPECT_EQ(ReadFile(dir / "empty/b.bin"), ReadFile(dir / "b.bin"));
  EXPECT_EQ(DirNames(dir.path()),
            (std::vector<std::string>{"My Pack.exe", "My Pack.zip", "a.txt", "b.bin", "empty"}));
}

TEST(Zip2exe, AnEncryptedArchiveIsRefused) {
  TempDir dir;
  WriteFile(dir / "a.txt", "alpha\n");
  Zip(dir.path(), {"-q", "-P", "pw", "locked.zip", "a.txt"});
  // The operand has no extension, so the refusal also shows that LOCKED was resolved to
  // locked.zip: the message has to speak of encryption, not of a missing file.
  const Result r = RunProgram(Staged("zip2exe.exe"), {"LOCKED"}, In(dir.path()));
  EXPECT_NE(r.exitCode, kExitGood);
  EXPECT_NE(r.output.find("encrypted"), std::string::npos) << r.output;
  EXPECT_FALSE(Exists(dir / "locked.exe"));
  EXPECT_EQ(DirNames(dir.path()), (std::vector<std::string>{"a.txt", "locked.zip"}));
}

// The rows of a listing, by their name column.
std::vector<std::string> ListedNames(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  // Counts the dashed lines. Rows are taken only while the count is 1, which leaves out the
  // heading above the first rule and the totals below the second.
  int rules = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("--------")) {
      ++rules;
    } else if (rules == 1) {
      // The name is what follows the last space, so this works only for names without spaces. A
      // line with no space is taken whole, because npos + 1 wraps to 0.
      names.push_back(line.substr(line.find_last_of(' ') + 1));
    }
  }
  return names;
}

TEST(PkzipView, ListsInArchiveOrderAndSortsByDateWithD) {
  TempDir dir;
  // Archive order (by name) differs from date order.
  const struct {
    const char* name;
    int64_t mtime;
  } files[] = {
      {"a.txt", 1700000000}, {"b.txt", 1500000000}, {"c.txt", 1600000000}, {"d.txt", 1600000600}};
  std::vector<std::pair<int64_t, std::string>> byDate;
  for (const auto& f : files) {
    WriteFile(dir / f.name, f.name);
    // The time is set after the write, which would otherwise replace it, and before zip runs and
    // records it.
    SetMtime(dir / f.name, f.mtime);
    byDate.emplace_back(f.mtime, f.name);
  }
  // Pairs compare by time first, giving b, c, d, a, which no sort by name in either direction
  // would produce.
  std::sort(byDate.begin(), byDate.end());
  Zip(dir.path(), {"-q", "v.zip", "a.txt", "b.txt", "c.txt", "d.txt"});

  const Result plain = RunProgram(Staged("pkzip.exe"), {"-v", "V.ZIP"}, In(dir.path()));
  ASSERT_EQ(plain.exitCode, kExitGood) << plain.output;
  EXPECT_EQ(ListedNames(plain.output), Entries(dir / "v.zip"));

  const Result dated = RunProgram(Staged("pkzip.exe"), {"-vd", "V.ZIP"}, In(dir.path()));
  ASSERT_EQ(dated.exitCode, kExitGood) << dated.output;
  std::vector<std::string> want;
  for (const auto& [when, name] : byDate) want.push_back(name);
  EXPECT_EQ(ListedNames(dated.output), want) << dated.output;
  EXPECT_NE(dated.output.find("4 files"), std::string::npos) << dated.output;
}

}  // namespace
}  // namespace archtest
