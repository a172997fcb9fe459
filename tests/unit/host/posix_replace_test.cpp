// What rewriting one file in place of another asks of Linux: nameless temporary files,
// copies in the kernel, attributes, and a rename over the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/posix_files.h"
#include "support/dos_test_tree.h"

namespace {

using pc::DosError;
namespace fs = std::filesystem;

struct ReplaceTest : ::testing::Test {
  dostest::TempTree tree;
  host::PosixFiles files;
  size_t Entries() const {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(tree.root())) n += e.is_regular_file();
    return n;
  }
  std::string Write(int h, const std::string& s) {
    size_t w = 0;
    EXPECT_EQ(files.Write(h, s.data(), s.size(), w), DosError::None);
    return s;
  }
};

TEST_F(ReplaceTest, ATemporaryFileHasNoNameUntilPublishedAndLeavesNothingWhenAbandoned) {
  int h = -1;
  ASSERT_EQ(files.CreateTemporary(tree / "new.zip", h), DosError::None);
  Write(h, "half");
  EXPECT_EQ(Entries(), 0u);
  EXPECT_EQ(files.Abandon(h, tree / "new.zip"), DosError::None);
  EXPECT_EQ(Entries(), 0u);

  ASSERT_EQ(files.CreateTemporary(tree / "new.zip", h), DosError::None);
  Write(h, "whole");
  ASSERT_EQ(files.Publish(h, tree / "new.zip"), DosError::None);
  EXPECT_EQ(files.Close(h), DosError::None);
  EXPECT_EQ(tree.Read("new.zip"), "whole");
}

TEST_F(ReplaceTest, ATemporaryFileNeverTakesTheNameOfAnExistingOne) {
  tree.File("new.zip", "someone's");
  int h = -1;
  EXPECT_EQ(files.CreateTemporary(tree / "new.zip", h), DosError::FileExists);
  fs::remove(tree / "new.zip");
  ASSERT_EQ(files.CreateTemporary(tree / "new.zip", h), DosError::None);
  tree.File("new.zip", "came meanwhile");
  EXPECT_EQ(files.Publish(h, tree / "new.zip"), DosError::FileExists);
  EXPECT_EQ(files.Abandon(h, tree / "new.zip"), DosError::None);
  EXPECT_EQ(tree.Read("new.zip"), "came meanwhile");
}

// In the kernel within one file system; across two, where Linux refuses, through a buffer.
TEST_F(ReplaceTest, CopyRangeCopiesFromPositionToPositionOnOneOrTwoFileSystems) {
  std::string bytes(300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  tree.File("from", bytes);
  std::vector<std::string> targets = {tree / "to"};
  std::error_code ec;
  std::string shm = "/dev/shm/velmore-copy-" + std::to_string(::getpid());
  if (fs::is_directory("/dev/shm", ec)) targets.push_back(shm);
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    int from = -1, to = -1;
    ASSERT_EQ(files.Open(tree / "from", pc::HostOpenMode::Read, from), DosError::None);
    ASSERT_EQ(files.Open(target, pc::HostOpenMode::CreateOrTruncate, to), DosError::None);
    int64_t pos = 0;
    ASSERT_EQ(files.Seek(from, 1000, 0, pos), DosError::None);
    Write(to, "head:");
    uint64_t copied = 0;
    ASSERT_EQ(files.CopyRange(from, to, 200000, copied), DosError::None);
    EXPECT_EQ(copied, 200000u);
    // Asking past the end gives what there is.
    ASSERT_EQ(files.CopyRange(from, to, 1 << 20, copied), DosError::None);
    EXPECT_EQ(copied, bytes.size() - 201000);
    Write(to, ":tail");
    files.Close(from);
    files.Close(to);
    std::ifstream in(target, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(got == "head:" + bytes.substr(1000) + ":tail");
    fs::remove(target, ec);
  }
}

TEST_F(ReplaceTest, AttributesAreTheModeAndTheExactTime) {
  tree.File("old", "x");
  ::chmod((tree / "old").c_str(), 0604);
  struct timespec times[2] = {{0, UTIME_OMIT}, {1'500'000'000, 987'654'321}};
  ::utimensat(AT_FDCWD, (tree / "old").c_str(), times, 0);
  int from = -1, to = -1;
  ASSERT_EQ(files.Open(tree / "old", pc::HostOpenMode::Read, from), DosError::None);
  ASSERT_EQ(files.CreateTemporary(tree / "new", to), DosError::None);
  Write(to, "written before");
  ASSERT_EQ(files.CopyAttributes(from, to), DosError::None);
  ASSERT_EQ(files.Sync(to), DosError::None);
  ASSERT_EQ(files.Publish(to, tree / "new"), DosError::None);
  files.Close(to);
  files.Close(from);
  struct stat st {};
  ASSERT_EQ(::stat((tree / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987'654'321);
}

TEST_F(ReplaceTest, RenameReplacingPutsTheNewFileInTheOldOnesPlace) {
  tree.File("archive", "old");
  tree.File("new.zip", "new");
  EXPECT_EQ(files.RenameReplacing(tree / "new.zip", tree / "archive"), DosError::None);
  EXPECT_EQ(tree.Read("archive"), "new");
  EXPECT_FALSE(tree.Exists("new.zip"));
  EXPECT_EQ(files.SyncDirectory(tree.root()), DosError::None);
  EXPECT_EQ(files.SyncDirectory(tree / "missing"), DosError::PathNotFound);
}

}  // namespace
