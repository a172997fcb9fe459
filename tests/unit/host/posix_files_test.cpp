// What the Linux file system gives the DOS layer: types, links, stamps, descriptors.
#include "host/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/dos_test_tree.h"

namespace {

using pc::DosError;
using pc::HostFileType;

// The mask can only be read by setting it, so it goes to 0 for a moment and is put straight back.
// A file made by another thread between the two calls would get its mode unmasked. With a mask of
// 022, a file asked for with 0666 ends up as 0644.
mode_t UserUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// googletest builds a fresh fixture for each test, so each starts with its own tree and its own
// PosixFiles. Directories given to SetShippedDirectories in one test therefore do not reach the
// next.
class PosixFilesTest : public ::testing::Test {
 protected:
  support::TempDir tree{"dos"};
  host::PosixFiles files;
};

// Name -> whether it is a directory; every name once.
std::map<std::string, bool> Entries(const pc::HostListing& listing) {
  // The names lie end to end in one string, each closed by a NUL, and `directory` holds one flag
  // per name in the same order. For "sub\0file.txt\0", `at` goes 0, 4, 13 while `i` counts 0, 1,
  // 2.
  std::map<std::string, bool> by;
  size_t i = 0;
  for (size_t at = 0; at < listing.names.size(); ++i) {
    std::string name(listing.names.c_str() + at);
    at += name.size() + 1;
    EXPECT_LT(i, listing.size()) << name;
    // EXPECT_LT above does not stop the loop, so the index is tested again before the flag is
    // read. emplace reports false in `second` for a name already in the map, which is how a
    // duplicate fails the test.
    EXPECT_TRUE(by.emplace(name, i < listing.size() && listing.directory[i]).second) << name;
  }
  // The check inside the loop finds too many names; this one finds too few for the size the
  // listing reports.
  EXPECT_EQ(i, listing.size());
  return by;
}

// Everything a listing may meet, with what it is once links are followed.
struct Kind {
  const char* name;
  HostFileType type;
  bool readOnly;
};
// This table must agree with what SetUp creates: a row without its file fails the Stat test, and a
// file without its row fails the listing test if List reports it. "dangling" and "loop" are Other
// because following them reaches nothing.
const Kind kKinds[] = {
    {"file.txt", HostFileType::File, false},     {"locked.txt", HostFileType::File, true},
    {"sub", HostFileType::Directory, false},     {"link to sub", HostFileType::Directory, false},
    {"link to file", HostFileType::File, false}, {"dangling", HostFileType::Other, false},
    {"loop", HostFileType::Other, false},        {"fifo", HostFileType::Other, false},
};

class PosixFilesKinds : public PosixFilesTest {
 protected:
  void SetUp() override {
    tree.File("d/file.txt", "12345");
    tree.File("d/locked.txt");
    tree.ReadOnly("d/locked.txt");
    tree.Dir("d/sub");
    // A relative target is resolved from the directory that holds the link, so "sub" means d/sub
    // wherever the temporary tree lies.
    ASSERT_EQ(::symlink("sub", (tree / "d/link to sub").c_str()), 0);
    ASSERT_EQ(::symlink("file.txt", (tree / "d/link to file").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (tree / "d/dangling").c_str()), 0);
    // The link names itself, so following it ends in an error and not in a file, a different
    // failure from that of the dangling link.
    ASSERT_EQ(::symlink("loop", (tree / "d/loop").c_str()), 0);
    ASSERT_EQ(::mkfifo((tree / "d/fifo").c_str(), 0666), 0);
  }
};

// Kinds of type Other are left out of what is expected, so the listing must drop the fifo, the
// dangling link and the loop. Five of the eight names remain, and only "sub" and "link to sub" are
// marked as directories.
TEST_F(PosixFilesKinds, ListsFilesAndDirectoriesFollowingLinks) {
  pc::HostListing listing;
  ASSERT_EQ(files.List(tree / "d", listing), DosError::None);
  std::map<std::string, bool> by = Entries(listing);
  std::map<std::string, bool> expected;
  for (const Kind& k : kKinds)
    if (k.type != HostFileType::Other) expected[k.name] = k.type == HostFileType::Directory;
  EXPECT_EQ(by, expected);
}

// Stat succeeds even for names that List leaves out, and reports them as Other. The name it gives
// back is the one asked for, so a link keeps its own name and does not take its target's.
TEST_F(PosixFilesKinds, StatsFollowLinksAndKeepDanglingOnes) {
  for (const Kind& k : kKinds) {
    pc::HostEntry st;
    ASSERT_EQ(files.Stat(tree / "d/" + k.name, st), DosError::None) << k.name;
    EXPECT_EQ(st.type, k.type) << k.name;
    EXPECT_EQ(st.readOnly, k.readOnly) << k.name;
    EXPECT_EQ(st.name, k.name);
  }
  pc::HostEntry st;
  ASSERT_EQ(files.Stat(tree / "d/link to file", st), DosError::None);
  // Five is the length of file.txt's content. The link's own size would be 8, the length of the
  // target text "file.txt", so this tells a followed link from an unfollowed one.
  EXPECT_EQ(st.size, 5u);
}

// A file system that records no types in its directories (DT_UNKNOWN) must list the same.
TEST_F(PosixFilesKinds, AnEntryOfUnknownTypeIsLookedAt) {
  int dir = ::open((tree / "d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  // Passing DT_UNKNOWN for each name stands in for such a file system, whatever the one under the
  // test tree records.
  for (const Kind& k : kKinds) EXPECT_EQ(host::ListedType(dir, k.name, DT_UNKNOWN), k.type) << k.name;
  // DT_LNK says only that the entry is a link, not what it leads to, so it has to give the same
  // answer as knowing nothing.
  for (const char* link : {"link to sub", "link to file", "dangling", "loop"}) {
    HostFileType followed = host::ListedType(dir, link, DT_UNKNOWN);
    EXPECT_EQ(host::ListedType(dir, link, DT_LNK), followed) << link;
  }
  ::close(dir);
}

TEST_F(PosixFilesTest, ListsADirectoryLargerThanOneRead) {
  tree.Dir("big");
  std::map<std::string, bool> expected;
  for (int i = 0; i < 1500; ++i) {
    // The number makes each name unique, and the 200 letters bring the names to more than 300,000
    // bytes in total. The longest is 211 characters, still below Linux's limit of 255 for one
    // name.
    std::string name = "entry " + std::to_string(i) + " " + std::string(200, static_cast<char>('a' + i % 26));
    if (i % 100 == 0) {
      tree.Dir("big/" + name);
      expected[name] = true;
    } else {
      tree.File("big/" + name);
      expected[name] = false;
    }
  }
  // Names that begin like "." and ".." but are neither.
  for (const char* dotted : {"...", ".a", "..b"}) {
    tree.File(std::string("big/") + dotted);
    expected[dotted] = false;
  }
  pc::HostListing listing;
  ASSERT_EQ(files.List(tree / "big", listing), DosError::None);
  EXPECT_EQ(Entries(listing), expected);
}

// The error depends on which part is absent. A missing last component is FileNotFound in Stat,
// Open and Erase, while a file standing where a directory is needed, as in "f/x", is PathNotFound.
// List and Stamp want a directory, so for them the last component counts as path too.
TEST_F(PosixFilesTest, ReportsMissingThingsAsDosErrors) {
  tree.File("f");
  pc::HostListing listing;
  pc::HostEntry st;
  pc::DirStamp stamp;
  EXPECT_EQ(files.List(tree / "missing", listing), DosError::PathNotFound);
  EXPECT_EQ(files.List(tree / "f", listing), DosError::PathNotFound);
  EXPECT_EQ(files.Stat(tree / "missing", st), DosError::FileNotFound);
  EXPECT_EQ(files.Stat(tree / "f/x", st), DosError::PathNotFound);
  EXPECT_EQ(files.Stamp(tree / "f", stamp), DosError::PathNotFound);
  EXPECT_EQ(files.Erase(tree / "missing"), DosError::FileNotFound);
  int h = -1;
  EXPECT_EQ(files.Open(tree / "missing", pc::HostOpenMode::Read, h), DosError::FileNotFound);
  size_t n = 0;
  char c;
  EXPECT_EQ(files.Read(-1, &c, 1, n), DosError::InvalidHandle);
}

TEST_F(PosixFilesTest, DescriptorsAreNotInherited) {
  tree.File("f", "x");
  for (auto mode :
       {pc::HostOpenMode::Read, pc::HostOpenMode::ReadWrite, pc::HostOpenMode::CreateOrTruncate}) {
    int h = -1;
    ASSERT_EQ(files.Open(tree / "f", mode, h), DosError::None);
    // The two flags live in different places: FD_CLOEXEC belongs to the descriptor and is read
    // with F_GETFD, O_NONBLOCK to the open file and is read with F_GETFL.
    EXPECT_TRUE(::fcntl(h, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(::fcntl(h, F_GETFL) & O_NONBLOCK);
    EXPECT_EQ(files.Close(h), DosError::None);
  }
}

// A plain open of a fifo for reading waits until a writer comes. Nobody opens the other end here,
// so an Open that waited would hang the test instead of failing it.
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

TEST_F(PosixFilesTest, RenameNeverReplaces) {
  tree.File("a", "a");
  tree.File("b", "b");
  EXPECT_EQ(files.Rename(tree / "a", tree / "b"), DosError::FileExists);
  EXPECT_EQ(tree.Read("b"), "b");
  // This succeeds only if the refused rename before it left "a" in place, so it also checks the
  // source side of the refusal.
  EXPECT_EQ(files.Rename(tree / "a", tree / "c"), DosError::None);
  EXPECT_EQ(tree.Read("c"), "a");
}

// File times move in ticks, so two changes close together can carry the same time, and a stamp of
// a directory changed just now may miss the next change. Age makes the directory old enough to
// count as settled; creating a file in it then moves its time on.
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
  EXPECT_FALSE(changed == old);
}

// A link in the file's place (an archive can leave one) is replaced by the file; what it
// pointed to keeps every byte and its mode.
TEST_F(PosixFilesTest, ReplaceTakesALinksPlaceAndLeavesItsTargetAlone) {
  tree.File("real/precious.txt", "old");
  ASSERT_EQ(::chmod((tree / "real/precious.txt").c_str(), 0640), 0);
  ASSERT_EQ(::symlink((tree / "real/precious.txt").c_str(), (tree / "link.cfg").c_str()), 0);
  for (bool privateToOwner : {false, true}) {
    ASSERT_EQ(files.Replace(tree / "link.cfg", "new", privateToOwner), DosError::None);
    EXPECT_EQ(tree.Read("real/precious.txt"), "old");
    EXPECT_EQ(tree.Read("link.cfg"), "new");
    struct stat st {};
    // lstat looks at the name itself. With stat, a link still in place would pass for the regular
    // file it leads to.
    ASSERT_EQ(::lstat((tree / "link.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, privateToOwner ? 0600u : 0666u & ~UserUmask());
    // The target's 0640 differs from both 0600 and the 0644 of a usual umask, so a mode set
    // through the link would show here.
    ASSERT_EQ(::stat((tree / "real/precious.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Replace has left a regular file under this name, and symlink fails on a name that exists.
    // Removing the file and making the link again gives the second round the same start.
    ASSERT_EQ(::unlink((tree / "link.cfg").c_str()), 0);
    ASSERT_EQ(::symlink((tree / "real/precious.txt").c_str(), (tree / "link.cfg").c_str()), 0);
  }
}

}  // namespace

namespace {

// Only the help file is ever taken from where velmore is installed, whatever its case;
// no other missing file is replaced by one found there.
TEST_F(PosixFilesTest, ShipsTheHelpFileAndNothingElse) {
  tree.File("install/velmore.hlp", "help\r\n");
  tree.File("install/pkzip.exe", "");
  tree.File("install/velmore.cfg", "");
  tree.Dir("empty");
  // The directory without the file comes first, so the search has to go on to the second one.
  files.SetShippedDirectories({tree / "empty", tree / "install"});
  EXPECT_EQ(files.ShippedFile("velmore.hlp"), tree / "install/velmore.hlp");
  EXPECT_EQ(files.ShippedFile("VELMORE.HLP"), tree / "install/velmore.hlp");
  EXPECT_EQ(files.ShippedFile("velmore.cfg"), "");
  EXPECT_EQ(files.ShippedFile("pkzip.exe"), "");
  // The path does lead to the real help file, yet it is refused: only a bare name is accepted.
  EXPECT_EQ(files.ShippedFile("../install/velmore.hlp"), "");
  files.SetShippedDirectories({tree / "empty"});
  EXPECT_EQ(files.ShippedFile("velmore.hlp"), "");
}

TEST_F(PosixFilesTest, TheDosLayerReadsAShippedFileThroughAHandleOfItsOwn) {
  tree.File("install/velmore.hlp", "help\r\n");
  tree.Dir("c");
  files.SetShippedDirectories({tree / "install"});
  pc::DriveTable drives;
  // The help file lies in "install", outside the one drive root set here, so reading it below
  // cannot depend on a DOS path that leads to it.
  drives.roots[2] = tree / "c";
  pc::Dos dos(files, drives);
  int handle = -1;
  ASSERT_EQ(dos.OpenShipped("velmore.hlp", handle), DosError::None);
  char buf[16] = {};
  size_t got = 0;
  EXPECT_EQ(dos.Read(handle, buf, sizeof buf, got), DosError::None);
  EXPECT_EQ(std::string(buf, got), "help\r\n");
  size_t written = 0;
  EXPECT_EQ(dos.Write(handle, "x", 1, written), DosError::AccessDenied);  // read only
  EXPECT_EQ(dos.Close(handle), DosError::None);
  EXPECT_EQ(dos.OpenShipped("pkzip.exe", handle), DosError::FileNotFound);
}

}  // namespace
