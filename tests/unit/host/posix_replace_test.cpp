// What rewriting one file in place of another asks of Linux: nameless temporary files and
// their names, links followed, copies in the kernel, attributes, and a rename over the old
// file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/posix_files.h"
#include "host/replacement_names.h"
#include "support/dos_test_tree.h"
#include "support/read_file.h"

namespace {

using pc::DosError;
namespace fs = std::filesystem;

struct ReplaceTest : ::testing::Test {
  support::TempDir tree{"dos"};
  host::PosixFiles files;
  // Counts regular files directly in the tree's root, without going into subdirectories. A file
  // that has no name yet is in no directory and adds nothing.
  size_t Entries() const {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(tree.path())) n += e.is_regular_file();
    return n;
  }
  std::string Write(int h, const std::string& s) {
    size_t w = 0;
    EXPECT_EQ(files.Write(h, s.data(), s.size(), w), DosError::None);
    return s;
  }
};

// The first round ends in Abandon, the second in Publish, both after data was written. Publish
// only gives the file a name of its own in the target's directory; "a.zip" would appear only after
// a separate rename.
TEST_F(ReplaceTest, ATemporaryFileHasNoNameUntilPublishedAndLeavesNothingWhenAbandoned) {
  int h = -1;
  ASSERT_EQ(files.CreateTemporary(tree / "a.zip", h), DosError::None);
  Write(h, "half");
  EXPECT_EQ(Entries(), 0u);
  EXPECT_EQ(files.Abandon(h), DosError::None);
  EXPECT_EQ(Entries(), 0u);

  ASSERT_EQ(files.CreateTemporary(tree / "a.zip", h), DosError::None);
  Write(h, "whole");
  std::string named;
  ASSERT_EQ(files.Publish(h, named), DosError::None);
  EXPECT_EQ(files.Close(h), DosError::None);
  // The name has to be in the target's directory because a rename works only within one file
  // system.
  EXPECT_EQ(fs::path(named).parent_path(), fs::path(tree.path()));
  EXPECT_TRUE(host::IsReplacementName(fs::path(named).filename().string(), "a.zip")) << named;
  EXPECT_EQ(tree.Read(fs::path(named).filename().string()), "whole");
  EXPECT_FALSE(tree.Exists("a.zip"));
}

// new.zip is an ordinary name, a user's: it neither blocks a temporary file nor is touched.
TEST_F(ReplaceTest, TemporaryFilesGetNamesOfTheirOwnEachRunAnother) {
  tree.File("new.zip", "someone's");
  std::set<std::string> names;
  // Each round closes its file but leaves it under its published name. The set drops duplicates,
  // so a name used twice would leave one entry and not two.
  for (int i = 0; i < 2; ++i) {
    int h = -1;
    ASSERT_EQ(files.CreateTemporary(tree / "new.zip", h), DosError::None);
    std::string named;
    ASSERT_EQ(files.Publish(h, named), DosError::None);
    files.Close(h);
    names.insert(named);
    EXPECT_NE(named, tree / "new.zip");
  }
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(tree.Read("new.zip"), "someone's");
  for (const char* name : {".new.zip;stamp-0123456789abcdef", ".a.zip;stamp-0123456789abcdef"})
    EXPECT_TRUE(host::IsReplacementName(name, name[1] == 'n' ? "new.zip" : "a.zip")) << name;
  // The form is a dot, the target's name, ";stamp-" and 16 lower-case hex digits. These fail in
  // turn for being no such form, for 15 digits, an upper-case F, 17 digits, a dot in place of the
  // semicolon, and another target's name.
  for (const char* name : {"new.zip", ".new.zip;stamp-0123456789abcde", ".new.zip;stamp-0123456789abcdeF",
                           ".new.zip;stamp-0123456789abcdef0", ".new.zip.stamp-0123456789abcdef",
                           ".a.zip;stamp-0123456789abcdef"})
    EXPECT_FALSE(host::IsReplacementName(name, "new.zip")) << name;
}

// What a killed run left beside the archive goes at the next rewrite of that archive; a
// run that is still going, another archive's leftover, and anything not a file, stay.
TEST_F(ReplaceTest, ACreatedTemporaryFileClearsWhatDeadRunsLeftForTheSameTarget) {
  const std::string dead = ".A.ZIP;stamp-00000000000000aa";
  tree.File(dead, "killed after linking");
  tree.File(".B.ZIP;stamp-00000000000000bb", "another archive's");
  tree.File(".A.ZIP;stamp-short", "not of the form");
  fs::create_directory(tree / ".A.ZIP;stamp-00000000000000cc");
  fs::create_symlink("A.ZIP", tree / ".A.ZIP;stamp-00000000000000dd");
  // Both objects live in this one process, so the lock on the live file has to count per open
  // file. A lock owned by the process as a whole would not hold `files` back.
  host::PosixFiles running;  // another process, stopped between naming and renaming
  int live = -1;
  ASSERT_EQ(running.CreateTemporary(tree / "A.ZIP", live), DosError::None);
  std::string liveName;
  ASSERT_EQ(running.Publish(live, liveName), DosError::None);

  int h = -1;
  ASSERT_EQ(files.CreateTemporary(tree / "A.ZIP", h), DosError::None);
  EXPECT_FALSE(tree.Exists(dead));
  EXPECT_TRUE(fs::exists(liveName));
  for (const char* kept : {".B.ZIP;stamp-00000000000000bb", ".A.ZIP;stamp-short",
                           ".A.ZIP;stamp-00000000000000cc"})
    EXPECT_TRUE(tree.Exists(kept)) << kept;
  // "A.ZIP" does not exist, so a check that follows the link would report it as missing;
  // is_symlink looks at the link itself.
  EXPECT_TRUE(fs::is_symlink(tree / ".A.ZIP;stamp-00000000000000dd"));
  files.Abandon(h);
  // Once its process is gone, the lock goes with it.
  running.Close(live);
  // Leftovers are cleared when a temporary file is created, so it takes another CreateTemporary to
  // remove the file whose lock has just gone.
  ASSERT_EQ(files.CreateTemporary(tree / "A.ZIP", h), DosError::None);
  EXPECT_FALSE(fs::exists(liveName));
  files.Abandon(h);
}

// A link is followed to the file it names; a link pointed elsewhere since the open is not.
TEST_F(ReplaceTest, RealPathOfFollowsLinksToTheOpenFileAndNoOtherOne) {
  fs::create_directories(tree / "real");
  tree.File("real/a.zip", "a");
  tree.File("real/b.zip", "b");
  fs::create_symlink("real/a.zip", tree / "rel.zip");
  // chain.zip leads to rel.zip, which leads to real/a.zip, so two links have to be followed.
  fs::create_symlink(tree / "rel.zip", tree / "chain.zip");
  // The tree's own path may run through a link, so the expected path is made canonical before it
  // is compared.
  const std::string real = fs::canonical(tree / "real/a.zip").string();
  for (const char* name : {"real/a.zip", "rel.zip", "chain.zip"}) {
    SCOPED_TRACE(name);
    int h = -1;
    ASSERT_EQ(files.Open(tree / name, pc::HostOpenMode::Read, h), DosError::None);
    std::string out;
    EXPECT_EQ(files.RealPathOf(h, tree / name, out), DosError::None);
    EXPECT_EQ(out, real);
    files.Close(h);
  }
  int h = -1;
  ASSERT_EQ(files.Open(tree / "rel.zip", pc::HostOpenMode::Read, h), DosError::None);
  // The descriptor still refers to a.zip while the name now leads to b.zip. Returning the path of
  // b.zip would let a caller replace a file it had not opened.
  fs::remove(tree / "rel.zip");
  fs::create_symlink("real/b.zip", tree / "rel.zip");
  std::string out;
  EXPECT_EQ(files.RealPathOf(h, tree / "rel.zip", out), DosError::AccessDenied);
  files.Close(h);
}

// In the kernel within one file system; across two, where Linux refuses, through a buffer.
TEST_F(ReplaceTest, CopyRangeCopiesFromPositionToPositionOnOneOrTwoFileSystems) {
  std::string bytes(300000, '\0');
  // The pattern repeats every 251 bytes, which divides no power of two, so a block copied from the
  // wrong multiple of a buffer's size shows up in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  tree.File("from", bytes);
  std::vector<std::string> targets = {tree / "to"};
  std::error_code ec;
  // The process id keeps test runs going on at the same time from writing to one file.
  std::string shm = "/dev/shm/velmore-copy-" + std::to_string(::getpid());
  if (fs::is_directory("/dev/shm", ec)) targets.push_back(shm);
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    int from = -1, to = -1;
    ASSERT_EQ(files.Open(tree / "from", pc::HostOpenMode::Read, from), DosError::None);
    ASSERT_EQ(files.Open(target, pc::HostOpenMode::CreateOrTruncate, to), DosError::None);
    int64_t pos = 0;
    ASSERT_EQ(files.Seek(from, 1000, 0, pos), DosError::None);
    // This moves the target's position to 5, so the copy has to start there and not at 0. The
    // ":tail" written later checks that the copies moved the position on as well.
    Write(to, "head:");
    uint64_t copied = 0;
    ASSERT_EQ(files.CopyRange(from, to, 200000, copied), DosError::None);
    EXPECT_EQ(copied, 200000u);
    // Asking past the end gives what there is.
    ASSERT_EQ(files.CopyRange(from, to, 1 << 20, copied), DosError::None);
    // The first copy took bytes 1,000 to 200,999, so 99,000 of the 300,000 are left although
    // 1,048,576 were asked for. Running into the end is a short count, not an error.
    EXPECT_EQ(copied, bytes.size() - 201000);
    Write(to, ":tail");
    files.Close(from);
    files.Close(to);
    const std::string got = support::ReadFile(target);
    EXPECT_TRUE(got == "head:" + bytes.substr(1000) + ":tail");
    fs::remove(target, ec);
  }
}

TEST_F(ReplaceTest, AttributesAreTheModeAndTheExactTime) {
  tree.File("old", "x");
  ::chmod((tree / "old").c_str(), 0604);
  // The first entry is the access time, left as it is by UTIME_OMIT; the second is the
  // modification time. Its nanoseconds would be lost in a copy that kept only seconds or
  // microseconds.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1'500'000'000, 987'654'321}};
  ::utimensat(AT_FDCWD, (tree / "old").c_str(), times, 0);
  int from = -1, to = -1;
  ASSERT_EQ(files.Open(tree / "old", pc::HostOpenMode::Read, from), DosError::None);
  ASSERT_EQ(files.CreateTemporary(tree / "new", to), DosError::None);
  Write(to, "written before");
  // Writing sets the modification time to now, so the attributes are copied after the last write.
  // The checks below look at the published name, so Sync and Publish must leave mode and time as
  // they are.
  ASSERT_EQ(files.CopyAttributes(from, to), DosError::None);
  ASSERT_EQ(files.Sync(to), DosError::None);
  std::string named;
  ASSERT_EQ(files.Publish(to, named), DosError::None);
  files.Close(to);
  files.Close(from);
  struct stat st {};
  ASSERT_EQ(::stat(named.c_str(), &st), 0);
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
  // A rename is a change to the directory, and on Linux it takes a sync of the directory to make
  // it last through a crash. Only the result code is checked here.
  EXPECT_EQ(files.SyncDirectory(tree.path()), DosError::None);
  EXPECT_EQ(files.SyncDirectory(tree / "missing"), DosError::PathNotFound);
}

}  // namespace
