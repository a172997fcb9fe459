// Files by host path: what may be opened or read whole, and a new file that is ours alone.
#include "host/path_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(PathFiles, OpenRegularFileTakesARegularFileAndNothingThroughALink) {
  support::TempDir dir("path-files");
  dir.File("plain", "twelve bytes");
  dir.Dir("folder");
  ASSERT_EQ(symlink((dir / "plain").c_str(), (dir / "link").c_str()), 0);
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"plain", true}, {"link", false}, {"folder", false}, {"missing", false}};
  for (const auto& c : cases) {
    struct stat st {};
    const host::Fd fd = host::OpenRegularFile(dir / c.name, st);
    EXPECT_EQ(fd.Valid(), c.opens) << c.name;
    if (c.opens) {
      EXPECT_EQ(st.st_size, 12) << c.name;
      char buf[32];
      EXPECT_EQ(host::ReadSome(fd.get(), buf, sizeof buf), 12) << c.name;
    }
  }
}

TEST(PathFiles, ReadWholeFileFollowsALinkToARegularFileOnly) {
  support::TempDir dir("path-files");
  // Longer than one read, and not a multiple of it, so the tail after the last full read counts.
  std::string big(200001, 'x');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  dir.File("big", big);
  dir.File("empty");
  dir.Dir("folder");
  ASSERT_EQ(symlink((dir / "big").c_str(), (dir / "link").c_str()), 0);
  const struct {
    const char* name;
    int err;
    std::string content;
  } cases[] = {{"big", 0, big},
               {"link", 0, big},
               {"empty", 0, ""},
               {"folder", EISDIR, ""},
               {"missing", ENOENT, ""}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(host::ReadWholeFile(dir / c.name, out), c.err) << c.name;
    EXPECT_EQ(out, c.content) << c.name;
  }
}

TEST(PathFiles, CreateNewFileReplacesNothing) {
  support::TempDir dir("path-files");
  {
    const host::Fd made = host::CreateNewFile(dir / "new", 0600);
    ASSERT_TRUE(made.Valid());
    struct stat st {};
    ASSERT_EQ(fstat(made.get(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  dir.File("kept", "kept");
  EXPECT_FALSE(host::CreateNewFile(dir / "kept", 0600).Valid());
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dir.Read("kept"), "kept");
  // Not through a link either, even one that leads nowhere yet.
  ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "dangling").c_str()), 0);
  EXPECT_FALSE(host::CreateNewFile(dir / "dangling", 0600).Valid());
  EXPECT_FALSE(dir.Exists("target"));

  EXPECT_TRUE(host::RemoveFile(dir / "dangling"));  // the link itself
  EXPECT_FALSE(dir.Exists("dangling"));
  EXPECT_FALSE(host::RemoveFile(dir / "dangling"));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
