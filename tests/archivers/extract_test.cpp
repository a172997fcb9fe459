// pkunzip extracting, run as staged against real unzip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::kExitGood;

// Same-length edits, in the local headers and the directory alike.
void ReplaceAll(std::string& bytes, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size()) {
    bytes.replace(at, from.size(), to);
  }
}

class PkunzipExtract : public testing::Test {
 protected:
  void SetUp() override {
    MakeDir(dir / "src");
    MakeDir(dir / "src/sub");
    WriteFile(dir / "src/top.txt", "top\n");
    WriteFile(dir / "src/sub/inner.txt", "inner\n");
    Zip(dir / "src", {"-q", "-r", "../TREE.ZIP", "."});
  }
  Result Pkunzip(const std::vector<std::string>& args) {
    return RunProgram(Staged("pkunzip.exe"), args, In(dir.path()));
  }
  TempDir dir;
};

TEST_F(PkunzipExtract, MakesAMissingTargetAndFlattensWithoutD) {
  const Result r = Pkunzip({"-e", "TREE.ZIP", "OUT\\NEW\\"});
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_EQ(ReadFile(dir / "OUT/NEW/top.txt"), "top\n");
  EXPECT_EQ(ReadFile(dir / "OUT/NEW/inner.txt"), "inner\n");
  EXPECT_FALSE(Exists(dir / "OUT/NEW/sub"));
}

TEST_F(PkunzipExtract, DRecreatesDirectoriesAndTheDefaultTargetIsHere) {
  MakeDir(dir / "here");
  const Result r = RunProgram(Staged("pkunzip.exe"), {"-d", "..\\TREE"}, In(dir / "here"));
  ASSERT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_EQ(ReadFile(dir / "here/sub/inner.txt"), "inner\n");
}

TEST_F(PkunzipExtract, ExistingFilesStayWithoutOAndAreReplacedWithIt) {
  MakeDir(dir / "out");
  WriteFile(dir / "out/top.txt", "mine\n");
  // No terminal to ask on: unzip takes the end of input as "none".
  EXPECT_EQ(Pkunzip({"TREE.ZIP", "OUT"}).exitCode, archivers::kExitWarning);
  EXPECT_EQ(ReadFile(dir / "out/top.txt"), "mine\n");
  ASSERT_EQ(Pkunzip({"-o", "TREE.ZIP", "OUT"}).exitCode, kExitGood);
  EXPECT_EQ(ReadFile(dir / "out/top.txt"), "top\n");
}

TEST_F(PkunzipExtract, OverwriteQuestionIsAskedOnTheTerminal) {
  MakeDir(dir / "out");
  WriteFile(dir / "out/top.txt", "mine\n");
  const Result r =
      RunInPty(Staged("pkunzip.exe"), {"TREE.ZIP", "OUT\\"}, dir.path(), {{"replace", "y\r"}});
  EXPECT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_EQ(ReadFile(dir / "out/top.txt"), "top\n");
}

TEST_F(PkunzipExtract, EntriesNamingParentsOrTheRootStayInsideTheTarget) {
  // Stored names of the same length, edited afterwards into ../ and / names.
  WriteFile(dir / "xxxescape.txt", "up\n");
  WriteFile(dir / "yyyyyyyyyabs.txt", "root\n");
  Zip(dir.path(), {"-q", "EVIL.ZIP", "xxxescape.txt", "yyyyyyyyyabs.txt"});
  std::string b = ReadFile(dir / "EVIL.ZIP");
  const std::string rooted = dir.path().substr(0, 9);  // "/tmp/velm"
  ReplaceAll(b, "xxx", "../");
  ReplaceAll(b, "yyyyyyyyy", rooted);
  WriteFile(dir / "EVIL.ZIP", b);
  ASSERT_EQ(Entries(dir / "EVIL.ZIP"),
            (std::vector<std::string>{"../escape.txt", rooted + "abs.txt"}));

  MakeDir(dir / "t");
  const Result r =
      RunProgram(Staged("pkunzip.exe"), {"-d", "-o", "..\\EVIL.ZIP", "INSIDE\\"}, In(dir / "t"));
  EXPECT_FALSE(Exists(dir / "t/escape.txt")) << r.output;
  EXPECT_FALSE(Exists(rooted + "abs.txt"));
  EXPECT_TRUE(Exists(dir / "t/INSIDE/escape.txt")) << r.output;
  EXPECT_TRUE(Exists(dir / "t/INSIDE" + rooted + "abs.txt")) << r.output;
}

TEST_F(PkunzipExtract, PasswordRightAndWrong) {
  WriteFile(dir / "s.txt", "secret\n");
  // The old encryption checks a password by one byte of a random header, so one archive in
  // 256 takes "wrong" for a password and extracts garbage that fails its CRC: such an
  // archive is made again, so the case tested is the wrong password that is told as one.
  for (int tries = 0; tries < 20; ++tries) {
    ::unlink((dir / "S.ZIP").c_str());
    Zip(dir.path(), {"-q", "-P", "opensesame", "S.ZIP", "s.txt"});
    const Result probe = RunProgram("unzip", {"-tq", "-P", "wrong", dir / "S.ZIP"}, {});
    if (probe.output.find("skipped because of incorrect password") != std::string::npos) break;
  }
  EXPECT_EQ(Pkunzip({"-swrong", "S.ZIP", "BAD\\"}).exitCode, archivers::kExitWarning);
  EXPECT_FALSE(Exists(dir / "BAD/s.txt"));
  ASSERT_EQ(Pkunzip({"-sopensesame", "S.ZIP", "GOOD\\"}).exitCode, kExitGood);
  EXPECT_EQ(ReadFile(dir / "GOOD/s.txt"), "secret\n");
}

// unzip reads "w[1].zip" as a pattern that names w1.zip; the program must test the file
// it was given.
TEST_F(PkunzipExtract, ArchiveNamesWithWildcardCharactersMeanThatFile) {
  std::string good = ReadFile(dir / "TREE.ZIP");
  WriteFile(dir / "w[1].zip", good);
  WriteFile(dir / "w1.zip", "not an archive");
  const Result r = Pkunzip({"-t", DosNameOf(dir.path(), "w[1].zip")});
  EXPECT_EQ(r.exitCode, kExitGood) << r.output;
}

}  // namespace
}  // namespace archtest
