// pkzip deflating a large file on every core among files zip takes, against one zip run
// of the same command: the same entries and screen, but for compressed sizes and offsets.
#include "archivers/parallel/large_file_create.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "archivers/parallel/deflate_file_part.h"
#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "one_run_compare.h"

namespace archtest {
namespace {

// zipinfo -v without what packing a file in blocks changes: compressed sizes, and the
// offsets and archive size that follow from them.
std::string DetailsApartFromPacking(const std::string& archive) {
  return DetailsApartFromOffsets(archive, {"  compressed size", "file size"});
}

// Text that deflates well, the same for the same n and seed. Words are added until n is reached or
// passed, then the surplus is cut, so the last word may be partial.
std::string Prose(size_t n, uint32_t seed) {
  static const char* const kWords[] = {"some ", "words ", "of\n", "a ", "story ", "told\t"};
  std::string out;
  uint32_t x = seed * 2654435761u + 5;
  while (out.size() < n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The 6 has to match the number of entries in kWords.
    out += kWords[x % 6];
  }
  out.resize(n);
  return out;
}

// Sources lie in one directory and archives go to another, so "*.*" never picks up an archive from
// an earlier run.
class PkzipLargeFile : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running. A count of 0, meaning unknown, skips
    // too.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: nothing to share";
    for (int i = 0; i < 6; ++i) WriteFile(src / ("a" + std::to_string(i) + ".txt"), Prose(3000, i));
    // 9,437,184 bytes that shrink well, then as many that do not, so both kinds of data pass
    // through the blocks. The name sorts between the a and z files, which puts small files on
    // either side of the large one.
    WriteFile(src / "m-large.bin", Prose(9u << 20, 7) + Noise(9u << 20, 8));
    for (int i = 0; i < 6; ++i)
      WriteFile(src / ("z" + std::to_string(i) + ".txt"), Prose(5000, i + 9));
  }
  Result Pkzip(const std::vector<std::string>& args, size_t cores) {
    return PkzipOnCores(src.path(), args, cores);
  }
  TempDir src;
  TempDir out;
};

TEST_F(PkzipLargeFile, DeflatedHereAmongZipsFilesReadsAsOneRun) {
  for (const std::vector<std::string>& switches :
       std::vector<std::vector<std::string>>{{}, {"-ex"}, {"-u", "-es"}}) {
    // Both runs get the same switches and differ only in the archive's name and the number of
    // cores.
    std::vector<std::string> many = switches, one = switches;
    many.insert(many.end(), {DosPath(out / "MANY.ZIP"), "*.*"});
    one.insert(one.end(), {DosPath(out / "ONE.ZIP"), "*.*"});
    const Result inBlocks = Pkzip(many, 4);
    ASSERT_EQ(inBlocks.exitCode, archivers::kExitGood) << inBlocks.output;
    // Shows that the blocks were really used; without this, two plain zip runs would compare equal
    // and prove nothing.
    EXPECT_NE(inBlocks.output.find(archivers::LargeFilesNote(4)), std::string::npos)
        << inBlocks.output;
    const Result oneRun = Pkzip(one, 1);
    ASSERT_EQ(oneRun.exitCode, archivers::kExitGood) << oneRun.output;
    EXPECT_EQ(AddingLines(inBlocks.output), AddingLines(oneRun.output));
    EXPECT_EQ(DetailsApartFromPacking(out / "MANY.ZIP"), DetailsApartFromPacking(out / "ONE.ZIP"));
    const Result tested = RunProgram("unzip", {"-tqq", out / "MANY.ZIP"}, {});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    // A second reader, independent of Info-ZIP. testzip returns None when every entry is sound,
    // which sys.exit turns into 0; the name of a bad entry gives 1 instead.
    const Result python =
        RunProgram("python3",
                   {"-c", "import sys,zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip())",
                    out / "MANY.ZIP"},
                   {});
    EXPECT_EQ(python.exitCode, 0) << python.output;
    ::unlink((out / "MANY.ZIP").c_str());
    ::unlink((out / "ONE.ZIP").c_str());
  }
}

TEST_F(PkzipLargeFile, ALinkToTheLargeFileStaysALinkStoredByZip) {
  // The link sorts right after its target, so the two are neighbours in the archive. Its target is
  // relative and resolves inside src.
  ASSERT_EQ(::symlink("m-large.bin", (src / "n-link").c_str()), 0);
  const Result inBlocks = Pkzip({DosPath(out / "MANY.ZIP"), "*.*"}, 4);
  ASSERT_EQ(inBlocks.exitCode, archivers::kExitGood) << inBlocks.output;
  EXPECT_NE(inBlocks.output.find(archivers::LargeFilesNote(4)), std::string::npos)
      << inBlocks.output;
  const Result oneRun = Pkzip({DosPath(out / "ONE.ZIP"), "*.*"}, 1);
  ASSERT_EQ(oneRun.exitCode, archivers::kExitGood) << oneRun.output;
  EXPECT_EQ(DetailsApartFromPacking(out / "MANY.ZIP"), DetailsApartFromPacking(out / "ONE.ZIP"));
  const Result listed = RunProgram("zipinfo", {out / "MANY.ZIP", "n-link"}, {});
  // zipinfo's line starts with the entry's mode, where "l" marks a link. On empty output substr
  // gives an empty string, so the check fails rather than throws.
  EXPECT_EQ(listed.output.substr(0, 1), "l") << listed.output;
}

// Success alone would not tell who packed the file, so the missing note about cores is what shows
// that no blocks were used.
TEST_F(PkzipLargeFile, APasswordOrStoringIsZipsAlone) {
  for (const char* sw : {"-sSecret9", "-e0"}) {
    const Result r = Pkzip({sw, "NEW.ZIP", "m-large.bin"}, 4);
    EXPECT_EQ(r.exitCode, archivers::kExitGood) << r.output;
    EXPECT_EQ(r.output.find("cores at once"), std::string::npos) << sw << r.output;
    ::unlink((src / "NEW.ZIP").c_str());
  }
}

// -y stores links as links, and links are left to zip anyway.
TEST(LevelForBlocks, OnlyOptionsTheBlocksCanFollow) {
  // An empty level means the blocks must not be used. A digit from 1 to 9 sets the level and 6
  // stands when none is given, so -u with -j gives 6 and -j with -1 gives 1. One option that
  // cannot be followed is enough to refuse, as -e does beside -u.
  const struct {
    std::vector<std::string> options;
    std::optional<int> level;
  } cases[] = {
      {{}, 6},      {{"-u", "-j"}, 6}, {{"-9"}, 9},        {{"-j", "-1"}, 1},       {{"-0"}, {}},
      {{"-m"}, {}}, {{"-f"}, {}},      {{"-u", "-e"}, {}}, {{"-y", "-u", "-3"}, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(archivers::LevelForBlocks(c.options), c.level);
}

}  // namespace
}  // namespace archtest
