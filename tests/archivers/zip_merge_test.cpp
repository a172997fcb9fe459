// The merge of zip's part archives on its own: what it makes, and what it refuses without
// leaving a file behind or touching what is there.
#include "archivers/parallel/zip_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "harness.h"

namespace archtest {
namespace {

class ZipMerge : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "a.txt", "alpha\n");
    WriteFile(dir / "b.txt", std::string(5000, 'b'));
    WriteFile(dir / "c.bin", Noise(3000, 1));
    WriteFile(dir / "d.txt", "delta\n");
    // An access time ahead of every other time, which reading the files does not move:
    // zip records it, and each file is read twice.
    const timespec times[2] = {{::time(nullptr) + 3600, 0}, {1700000000, 0}};
    for (const char* name : {"a.txt", "b.txt", "c.bin", "d.txt"}) {
      ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    }
    Zip(dir.path(), {"-q", "p1.zip", "a.txt", "b.txt"});
    Zip(dir.path(), {"-q", "p2.zip", "c.bin"});
    Zip(dir.path(), {"-q", "p3.zip", "d.txt"});
    Zip(dir.path(), {"-q", "whole.zip", "a.txt", "b.txt", "c.bin", "d.txt"});
  }
  bool Merge(const std::vector<std::string>& parts, std::string& error) {
    std::vector<std::string> paths;
    for (const std::string& p : parts) paths.push_back(dir / p);
    return archivers::MergeArchives(paths, dir / "scratch.zip", dir / "out.zip", error);
  }
  TempDir dir;
};

TEST_F(ZipMerge, PartsInOrderMakeTheArchiveOneRunMakes) {
  std::string error;
  ASSERT_TRUE(Merge({"p1.zip", "p2.zip", "p3.zip"}, error)) << error;
  EXPECT_FALSE(Exists(dir / "scratch.zip"));
  EXPECT_EQ(UnzipTest(dir / "out.zip"), 0);
  EXPECT_EQ(Entries(dir / "out.zip"),
            (std::vector<std::string>{"a.txt", "b.txt", "c.bin", "d.txt"}));
  // The same local entries at the same places and the same directory: the same bytes.
  EXPECT_TRUE(ReadFile(dir / "out.zip") == ReadFile(dir / "whole.zip"));
}

TEST_F(ZipMerge, RefusesWithoutLeavingAFileOrTouchingTheTarget) {
  WriteFile(dir / "junk.zip", "this is no archive at all, only some text");
  Zip(dir.path(), {"-q", "again.zip", "d.txt"});
  Zip(dir.path(), {"-q", "commented.zip", "a.txt"});
  ASSERT_EQ(RunProgram("zip", {"-z", "commented.zip"}, [&] {
              RunOptions o = In(dir.path());
              o.input = "a comment\n.\n";
              return o;
            }()).exitCode,
            0);
  WriteFile(dir / "cut.zip", ReadFile(dir / "p2.zip").substr(0, 100));
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    const char* said;
  } cases[] = {
      {"not an archive", {"p1.zip", "junk.zip"}, "part 2"},
      {"a name in two parts", {"p3.zip", "p1.zip", "again.zip"}, "d.txt"},
      {"an archive comment, which zip writes only when asked", {"commented.zip"}, "part 1"},
      {"a part cut short", {"p1.zip", "cut.zip"}, "part 2"},
      {"a part that is not there", {"p1.zip", "gone.zip"}, "part 2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Merge(c.parts, error)) << c.what;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(Exists(dir / "scratch.zip")) << c.what;
    EXPECT_FALSE(Exists(dir / "out.zip")) << c.what;
  }
}

TEST_F(ZipMerge, ATargetThatAppearedMeanwhileIsKept) {
  WriteFile(dir / "out.zip", "someone else's file");
  std::string error;
  EXPECT_FALSE(Merge({"p1.zip", "p2.zip"}, error));
  EXPECT_NE(error.find("appeared"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(dir / "out.zip"), "someone else's file");
  EXPECT_FALSE(Exists(dir / "scratch.zip"));
}

TEST_F(ZipMerge, AScratchNameAlreadyTakenIsNotOurs) {
  WriteFile(dir / "scratch.zip", "not the merge's");
  std::string error;
  EXPECT_FALSE(Merge({"p1.zip"}, error));
  EXPECT_EQ(ReadFile(dir / "scratch.zip"), "not the merge's");
  EXPECT_FALSE(Exists(dir / "out.zip"));
}

// Parts handed over one by one, and a merge dropped half way, as when a later part fails.
TEST_F(ZipMerge, AMergeLeftUnfinishedLeavesNothing) {
  std::string error;
  {
    archivers::ArchiveMerge merge(dir / "scratch.zip", dir / "out.zip");
    ASSERT_TRUE(merge.Append(dir / "p1.zip", error)) << error;
    ASSERT_TRUE(merge.Append(dir / "p2.zip", error)) << error;
    EXPECT_TRUE(Exists(dir / "scratch.zip"));
  }
  EXPECT_FALSE(Exists(dir / "scratch.zip"));
  EXPECT_FALSE(Exists(dir / "out.zip"));
}

}  // namespace
}  // namespace archtest
