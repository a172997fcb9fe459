// What the Linux file system gives the DOS layer: types, links, stamps, descriptors.
#include "host/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dos_test_tree.h"

namespace {

using pc::DosError;
using pc::HostFileType;

// GoogleTest constructs this anew for each test, so no test sees files left by another.
class PosixFilesTest : public ::testing::Test {
 protected:
  dostest::TempTree tree;
  host::PosixFiles files;
};

// List and Stat have to agree on each entry, and a link takes the type of what it leads to. One
// that leads nowhere is still reported, as Other.
TEST_F(PosixFilesTest, ListsTypesFollowingLinks) {
  tree.File("d/file.txt", "12345");
  tree.File("d/locked.txt");
  tree.ReadOnly("d/locked.txt");
  tree.Dir("d/sub");
  // A relative target is resolved from the link's own directory, so this reaches d/sub.
  ASSERT_EQ(::symlink("sub", (tree / "d/link to sub").c_str()), 0);
  ASSERT_EQ(::symlink("file.txt", (tree / "d/link to file").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (tree / "d/dangling").c_str()), 0);
  // This link names itself, so following it can never end at a file.
  ASSERT_EQ(::symlink("loop", (tree / "d/loop").c_str()), 0);
  ASSERT_EQ(::mkfifo((tree / "d/fifo").c_str(), 0666), 0);
  std::vector<pc::HostEntry> entries;
  ASSERT_EQ(files.List(tree / "d", entries), DosError::None);
  // Keyed by name because the order of a directory listing is not fixed.
  std::map<std::string, pc::HostEntry> by;
  for (const pc::HostEntry& e : entries) by[e.name] = e;
  // Eight is the number of entries made above, so "." and ".." must be left out and unresolvable
  // links kept.
  ASSERT_EQ(by.size(), 8u);
  struct Case {
    const char* name;
    HostFileType type;
    bool readOnly;
  } cases[] = {
      {"file.txt", HostFileType::File, false},     {"locked.txt", HostFileType::File, true},
      {"sub", HostFileType::Directory, false},     {"link to sub", HostFileType::Directory, false},
      {"link to file", HostFileType::File, false}, {"dangling", HostFileType::Other, false},
      {"loop", HostFileType::Other, false},        {"fifo", HostFileType::Other, false},
  };
  for (const Case& c : cases) {
    // Checked first because indexing the map with an absent name would insert an empty entry.
    ASSERT_TRUE(by.count(c.name)) << c.name;
    EXPECT_EQ(by[c.name].type, c.type) << c.name;
    EXPECT_EQ(by[c.name].readOnly, c.readOnly) << c.name;
    pc::HostEntry st;
    // Succeeds even for the dangling link: the entry exists although its target does not.
    ASSERT_EQ(files.Stat(tree / "d/" + c.name, st), DosError::None) << c.name;
    EXPECT_EQ(st.type, c.type) << c.name;
    // The name is the link's own, not its target's.
    EXPECT_EQ(st.name, c.name);
  }
  EXPECT_EQ(by["file.txt"].size, 5u);
}

// The two codes differ by what is absent: FileNotFound when only the last component is missing,
// PathNotFound when a directory is needed and the path does not give one. Hence f/x, below a plain
// file, is a path error.
TEST_F(PosixFilesTest, ReportsMissingThingsAsDosErrors) {
  tree.File("f");
  std::vector<pc::HostEntry> entries;
  pc::HostEntry st;
  pc::DirStamp stamp;
  EXPECT_EQ(files.List(tree / "missing", entries), DosError::PathNotFound);
  EXPECT_EQ(files.List(tree / "f", entries), DosError::PathNotFound);
  EXPECT_EQ(files.Stat(tree / "missing", st), DosError::FileNotFound);
  EXPECT_EQ(files.Stat(tree / "f/x", st), DosError::PathNotFound);
  EXPECT_EQ(files.Stamp(tree / "f", stamp), DosError::PathNotFound);
  EXPECT_EQ(files.Erase(tree / "missing"), DosError::FileNotFound);
  int h = -1;
  EXPECT_EQ(files.Open(tree / "missing", pc::HostOpenMode::Read, h), DosError::FileNotFound);
  size_t n = 0;
  char c;
  // No open descriptor is ever negative, so -1 is a reliable bad handle.
  EXPECT_EQ(files.Read(-1, &c, 1, n), DosError::InvalidHandle);
}

// A descriptor without close-on-exec would stay open in any program started later.
TEST_F(PosixFilesTest, DescriptorsAreNotInherited) {
  tree.File("f", "x");
  for (auto mode :
       {pc::HostOpenMode::Read, pc::HostOpenMode::ReadWrite, pc::HostOpenMode::CreateOrTruncate}) {
    int h = -1;
    ASSERT_EQ(files.Open(tree / "f", mode, h), DosError::None);
    // Close-on-exec is a descriptor flag and O_NONBLOCK a file status flag, so they need separate
    // fcntl queries.
    EXPECT_TRUE(::fcntl(h, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(::fcntl(h, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(files.Close(h), DosError::None);
  }
}

// On a FIFO with no partner, a plain open for reading or for writing alone waits for the other
// end, so a regression could hang this test instead of failing it.
TEST_F(PosixFilesTest, OpensOnlyRegularFilesWithoutBlocking) {
  tree.Dir("dir");
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0666), 0);
  for (const char* name : {"dir", "fifo"})
    for (auto mode : {pc::HostOpenMode::Read, pc::HostOpenMode::ReadWrite,
                      pc::HostOpenMode::CreateOrTruncate}) {
      int h = -1;
      EXPECT_EQ(files.Open(tree / name, mode, h), DosError::AccessDenied) << name;
    }
}

// POSIX rename silently replaces an existing target, so the refusal has to come from this layer.
// The second rename also proves that the refused one left the source in place.
TEST_F(PosixFilesTest, RenameNeverReplaces) {
  tree.File("a", "a");
  tree.File("b", "b");
  EXPECT_EQ(files.Rename(tree / "a", tree / "b"), DosError::FileExists);
  EXPECT_EQ(tree.Read("b"), "b");
  EXPECT_EQ(files.Rename(tree / "a", tree / "c"), DosError::None);
  EXPECT_EQ(tree.Read("c"), "a");
}

// A just-changed directory could change again within the same timestamp step without its stamp
// moving, so a fresh stamp is not yet settled.
TEST_F(PosixFilesTest, StampsAreSettledOnlyWhenOldAndMoveOnChange) {
  tree.Dir("d");
  pc::DirStamp fresh, old, changed;
  ASSERT_EQ(files.Stamp(tree / "d", fresh), DosError::None);
  EXPECT_FALSE(fresh.settled);
  tree.Age("d");
  ASSERT_EQ(files.Stamp(tree / "d", old), DosError::None);
  EXPECT_TRUE(old.settled);
  tree.File("d/new");
  ASSERT_EQ(files.Stamp(tree / "d", changed), DosError::None);
  // Compared with the settled stamp, the one that has to reveal the added file.
  EXPECT_FALSE(changed == old);
}

TEST_F(PosixFilesTest, ReplaceFollowsALinkAndKeepsTheTarget) {
  tree.File("real/settings.cfg", "old");
  // 0640 serves as a recognisable mode: a replacement that created a new file without copying the
  // mode would be likely to lose it.
  ASSERT_EQ(::chmod((tree / "real/settings.cfg").c_str(), 0640), 0);
  ASSERT_EQ(::symlink((tree / "real/settings.cfg").c_str(), (tree / "link.cfg").c_str()), 0);
  ASSERT_EQ(files.Replace(tree / "link.cfg", "new", false), DosError::None);
  EXPECT_EQ(tree.Read("real/settings.cfg"), "new");
  struct stat st {};
  // lstat examines the link itself, where stat would follow it. Renaming a new file over link.cfg
  // would fail here and leave the old text in the target.
  ASSERT_EQ(::lstat((tree / "link.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((tree / "real/settings.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
