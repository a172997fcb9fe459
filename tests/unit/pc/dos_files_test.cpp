// Byte files, erase, rename, times and free space over real files on drive C:.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dos_test_tree.h"
#include "host/posix_files.h"
#include "pc/dos.h"

namespace {

using support::TempDir;
using pc::DosError;
using pc::OpenMode;

// Gives each test a fresh host directory tree in which c and d serve as the roots of drives C: and
// D:. The tests act through dos and then look at the real files through tree, so a wrong host name
// or a stray file shows up even when the DOS call reports success.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("c/WORK/SUB");
    tree.File("c/WORK/notes.txt", "notes");
    tree.File("c/WORK/locked.txt", "keep me");
    tree.ReadOnly("c/WORK/locked.txt");
    tree.Dir("d");
    // The index is the drive letter counted from A = 0. Drives without a root, such as Q:, are the
    // invalid ones in the tests below.
    drives.roots[2] = tree / "c";
    drives.roots[3] = tree / "d";
    dos = std::make_unique<pc::Dos>(files, drives);
    // StartAt takes a host path below the root of C:, so the relative names in the tests resolve
    // in C:\WORK.
    ASSERT_EQ(dos->StartAt(tree / "c/WORK"), DosError::None);
  }
  // Reads with a single call into 256 bytes, so a longer file would come back cut off. It uses
  // EXPECT because the ASSERT macros need a function that returns void.
  std::string ReadAll(const char* path) {
    int h = -1;
    EXPECT_EQ(dos->Open(path, OpenMode::Read, h), DosError::None) << path;
    std::string out(256, '\0');
    size_t got = 0;
    EXPECT_EQ(dos->Read(h, out.data(), out.size(), got), DosError::None);
    out.resize(got);
    EXPECT_EQ(dos->Close(h), DosError::None);
    return out;
  }

  TempDir tree{"dos"};
  host::PosixFiles files;
  pc::DriveTable drives;
  std::unique_ptr<pc::Dos> dos;
};

// The third argument of Seek picks the origin: 0 is the start, 1 the current position, 2 the end.
// In an 11-byte file, -5 from the end gives 6, and 1 further gives 7. An unknown origin and a
// target before the start are both refused.
TEST_F(DosFiles, CreateWriteSeekReadAndSize) {
  int h = -1;
  ASSERT_EQ(dos->Open("Data File.bin", OpenMode::Create, h), DosError::None);
  EXPECT_GE(h, 5);
  size_t n = 0;
  ASSERT_EQ(dos->Write(h, "hello world", 11, n), DosError::None);
  EXPECT_EQ(n, 11u);
  int64_t pos = -1;
  ASSERT_EQ(dos->Seek(h, 6, 0, pos), DosError::None);
  EXPECT_EQ(pos, 6);
  char buf[16] = {};
  size_t got = 0;
  // Asking for 16 bytes with 5 left is no error; the count returned tells how much arrived.
  ASSERT_EQ(dos->Read(h, buf, sizeof buf, got), DosError::None);
  EXPECT_EQ(std::string(buf, got), "world");
  ASSERT_EQ(dos->Seek(h, -5, 2, pos), DosError::None);
  EXPECT_EQ(pos, 6);
  ASSERT_EQ(dos->Seek(h, 1, 1, pos), DosError::None);
  EXPECT_EQ(pos, 7);
  uint64_t size = 0;
  ASSERT_EQ(dos->FileSize(h, size), DosError::None);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(dos->Seek(h, 0, 3, pos), DosError::InvalidFunction);
  EXPECT_EQ(dos->Seek(h, -100, 0, pos), DosError::InvalidFunction);
  ASSERT_EQ(dos->Close(h), DosError::None);
  // The new file keeps the case it was given.
  EXPECT_EQ(tree.Read("c/WORK/Data File.bin"), "hello world");
  // The short name drops the space, keeps six characters and adds ~1, and it opens the same file
  // as the long name.
  EXPECT_EQ(ReadAll("DATAFI~1.BIN"), "hello world");

  // Create on an existing name, matched without regard to case, empties that file and keeps its
  // host spelling instead of adding a second file beside it.
  ASSERT_EQ(dos->Open("data file.bin", OpenMode::Create, h), DosError::None);
  ASSERT_EQ(dos->Close(h), DosError::None);
  EXPECT_EQ(tree.Read("c/WORK/Data File.bin"), "");
}

// The host does not apply permission bits to root, so when the tests run as root the refusals have
// to come from the DOS layer's own check.
TEST_F(DosFiles, ReadOnlyFilesAreRefusedForWritingEvenForRoot) {
  if (geteuid() == 0) std::printf("running as root: the check is the DOS layer's own\n");
  struct Case {
    OpenMode mode;
    DosError error;
  } cases[] = {
      {OpenMode::Read, DosError::None},
      {OpenMode::ReadWrite, DosError::AccessDenied},
      {OpenMode::Create, DosError::AccessDenied},
  };
  for (const Case& c : cases) {
    int h = -1;
    EXPECT_EQ(dos->Open("LOCKED.TXT", c.mode, h), c.error) << static_cast<int>(c.mode);
    if (c.error == DosError::None) {
      EXPECT_EQ(dos->Close(h), DosError::None);
    }
  }
  // On a POSIX host, removing or replacing a name needs write permission on the directory, not on
  // the file, so the host would not stop these two calls even for an ordinary user.
  EXPECT_EQ(dos->Erase("locked.txt"), DosError::AccessDenied);
  EXPECT_EQ(dos->WriteFileAtomically("locked.txt", "x", false), DosError::AccessDenied);
  EXPECT_EQ(tree.Read("c/WORK/locked.txt"), "keep me");
}

// The error tells which part of the path failed: a missing last name is FileNotFound, a missing
// directory before it is PathNotFound, even for Create, and a drive without a root is
// InvalidDrive. A directory is AccessDenied in all three modes.
TEST_F(DosFiles, DirectoriesAndMissingFilesDoNotOpen) {
  struct Case {
    const char* path;
    OpenMode mode;
    DosError error;
  } cases[] = {
      {"SUB", OpenMode::Read, DosError::AccessDenied},
      {"SUB", OpenMode::ReadWrite, DosError::AccessDenied},
      {"SUB", OpenMode::Create, DosError::AccessDenied},
      {"C:\\", OpenMode::Read, DosError::AccessDenied},
      {"missing.txt", OpenMode::Read, DosError::FileNotFound},
      {"missing.txt", OpenMode::ReadWrite, DosError::FileNotFound},
      {"NOSUCH\\missing.txt", OpenMode::Create, DosError::PathNotFound},
      {"Q:\\x.txt", OpenMode::Read, DosError::InvalidDrive},
  };
  for (const Case& c : cases) {
    int h = -1;
    EXPECT_EQ(dos->Open(c.path, c.mode, h), c.error) << c.path;
  }
  // ReadWrite must not create the file it fails to find.
  EXPECT_FALSE(tree.Exists("c/WORK/missing.txt"));
}

// A plain host open of a FIFO for reading waits for a writer, so a mistake here would hang the
// test rather than fail it. Read, ReadWrite and Erase treat the pipe as missing, but Create
// reports AccessDenied because the name is taken.
TEST_F(DosFiles, FifosNeitherOpenNorBlock) {
  ASSERT_EQ(::mkfifo((tree / "c/WORK/pipe").c_str(), 0666), 0);
  int h = -1;
  EXPECT_EQ(dos->Open("pipe", OpenMode::Read, h), DosError::FileNotFound);
  EXPECT_EQ(dos->Open("pipe", OpenMode::ReadWrite, h), DosError::FileNotFound);
  EXPECT_EQ(dos->Open("pipe", OpenMode::Create, h), DosError::AccessDenied);
  EXPECT_EQ(dos->Erase("pipe"), DosError::FileNotFound);
  EXPECT_TRUE(tree.Exists("c/WORK/pipe"));
}

TEST_F(DosFiles, HandlesStartAtFiveAndAreReused) {
  int a = -1, b = -1, c = -1, d = -1;
  ASSERT_EQ(dos->Open("notes.txt", OpenMode::Read, a), DosError::None);
  ASSERT_EQ(dos->Open("notes.txt", OpenMode::Read, b), DosError::None);
  ASSERT_EQ(dos->Open("notes.txt", OpenMode::Read, c), DosError::None);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(c, 7);
  ASSERT_EQ(dos->Close(b), DosError::None);
  // With 5 and 7 still open, the freed 6 is handed out again before 8.
  ASSERT_EQ(dos->Open("notes.txt", OpenMode::Read, d), DosError::None);
  EXPECT_EQ(d, 6);

  size_t n = 0;
  char buf[4];
  EXPECT_EQ(dos->Write(a, "x", 1, n), DosError::AccessDenied);
  // 0 and 4 lie below the first handle, and 8 is one past the highest one open. Each must be
  // refused without touching the open files.
  for (int bad : {0, 4, 8, 99, -1}) {
    EXPECT_EQ(dos->Read(bad, buf, sizeof buf, n), DosError::InvalidHandle) << bad;
    EXPECT_EQ(dos->Close(bad), DosError::InvalidHandle) << bad;
  }
  ASSERT_EQ(dos->Close(c), DosError::None);
  uint64_t size = 0;
  EXPECT_EQ(dos->FileSize(c, size), DosError::InvalidHandle);
  EXPECT_EQ(dos->Close(c), DosError::InvalidHandle);
}

// Opens the same file until the table is full. Every open handle also holds a host descriptor, so
// the test is skipped when the process limit leaves no room for the table plus 32 others;
// otherwise the host's limit could be reached first.
TEST_F(DosFiles, TheHandleTableFillsUp) {
  struct rlimit lim {};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lim), 0);
  if (lim.rlim_cur < pc::Dos::kMaxOpenFiles + 32) GTEST_SKIP() << "descriptor limit too low";
  std::vector<int> handles;
  DosError e = DosError::None;
  // The <= allows one attempt more than the table holds, and that last one must fail.
  for (int i = 0; i <= pc::Dos::kMaxOpenFiles && e == DosError::None; ++i) {
    int h = -1;
    e = dos->Open("notes.txt", OpenMode::Read, h);
    if (e == DosError::None) handles.push_back(h);
  }
  EXPECT_EQ(e, DosError::TooManyOpenFiles);
  EXPECT_EQ(handles.size(), static_cast<size_t>(pc::Dos::kMaxOpenFiles));
  EXPECT_EQ(handles.back(), pc::Dos::kFirstHandle + pc::Dos::kMaxOpenFiles - 1);
  for (int h : handles) EXPECT_EQ(dos->Close(h), DosError::None);
}

TEST_F(DosFiles, ASetTimeSurvivesLaterWrites) {
  // Packed DOS values: the time is 9:30:20, as seconds are stored halved, and the date is 7 March
  // 2023, as years count from 1980.
  const uint16_t time = (9 << 11) | (30 << 5) | 10, date = (43 << 9) | (3 << 5) | 7;
  int h = -1;
  size_t n = 0;
  ASSERT_EQ(dos->Open("stamped.txt", OpenMode::Create, h), DosError::None);
  ASSERT_EQ(dos->Write(h, "one", 3, n), DosError::None);
  ASSERT_EQ(dos->SetFileTime(h, time, date), DosError::None);
  uint16_t t = 0, d = 0;
  ASSERT_EQ(dos->GetFileTime(h, t, d), DosError::None);
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
  // A host write moves the file's modification time, so the stamp set before it must still be in
  // force once the handle is closed. It is checked through a new handle and through a directory
  // search.
  ASSERT_EQ(dos->Write(h, "two", 3, n), DosError::None);
  ASSERT_EQ(dos->Close(h), DosError::None);

  ASSERT_EQ(dos->Open("stamped.txt", OpenMode::Read, h), DosError::None);
  ASSERT_EQ(dos->GetFileTime(h, t, d), DosError::None);
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
  ASSERT_EQ(dos->Close(h), DosError::None);
  pc::FindState state;
  pc::FindResult found;
  ASSERT_EQ(dos->FindFirst("STAMPED.TXT", 0, state, found), DosError::None);
  EXPECT_EQ(found.time, time);
  EXPECT_EQ(found.date, date);
  EXPECT_EQ(found.size, 6u);
}

TEST_F(DosFiles, Erase) {
  EXPECT_EQ(dos->Erase("NOTES.TXT"), DosError::None);
  EXPECT_FALSE(tree.Exists("c/WORK/notes.txt"));
  EXPECT_EQ(dos->Erase("NOTES.TXT"), DosError::FileNotFound);
  EXPECT_EQ(dos->Erase("SUB"), DosError::AccessDenied);
  EXPECT_EQ(dos->Erase("NOSUCH\\x"), DosError::PathNotFound);
  EXPECT_TRUE(tree.Exists("c/WORK/SUB"));
}

// The rows run in order on one tree, and later rows use names made by earlier ones: the short name
// in the second row exists only after the first has run. An existing target is refused rather than
// overwritten, a move to another drive fails, and a read-only file or a whole directory can be
// renamed. Renaming a file to its own name in other letter case succeeds and leaves the host name
// as it was.
TEST_F(DosFiles, RenameWithinADrive) {
  tree.File("c/WORK/other.txt", "other");
  struct Case {
    const char* from;
    const char* to;
    DosError error;
    const char* present;  // below the tree, afterwards
  } cases[] = {
      {"notes.txt", "Renamed Notes.txt", DosError::None, "c/WORK/Renamed Notes.txt"},
      {"RENAME~1.TXT", "SUB\\notes.txt", DosError::None, "c/WORK/SUB/notes.txt"},
      {"SUB\\NOTES.TXT", "OTHER.TXT", DosError::AccessDenied, "c/WORK/SUB/notes.txt"},
      {"SUB\\NOTES.TXT", "D:\\notes.txt", DosError::NotSameDevice, "c/WORK/SUB/notes.txt"},
      {"SUB\\NOTES.TXT", "sub\\Notes.TXT", DosError::None, "c/WORK/SUB/notes.txt"},
      {"missing.txt", "x.txt", DosError::FileNotFound, nullptr},
      {"locked.txt", "still locked.txt", DosError::None, "c/WORK/still locked.txt"},
      {"SUB", "New Sub", DosError::None, "c/WORK/New Sub/notes.txt"},
      {"other.txt", "NOSUCH\\other.txt", DosError::PathNotFound, "c/WORK/other.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos->Rename(c.from, c.to), c.error) << c.from << " -> " << c.to;
    if (c.present) {
      EXPECT_TRUE(tree.Exists(c.present)) << c.present;
    }
  }
  // The refused rename onto OTHER.TXT must have left its contents alone.
  EXPECT_EQ(tree.Read("c/WORK/other.txt"), "other");
  EXPECT_EQ(tree.Read("c/WORK/New Sub/notes.txt"), "notes");
}

TEST_F(DosFiles, FreeSpace) {
  uint64_t bytes = 0;
  ASSERT_EQ(dos->FreeSpace('C', bytes), DosError::None);
  // The amount depends on the host disk, so it is only checked to be above zero.
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(dos->FreeSpace('Q', bytes), DosError::InvalidDrive);
}

// With true as the last argument the file ends up readable and writable by its owner alone. With
// false, replacing a file keeps the mode it had. In both cases the existing host spelling survives
// a name given in other case.
TEST_F(DosFiles, WriteFileAtomicallyReplacesWholeAndPrivately) {
  ASSERT_EQ(dos->WriteFileAtomically("Settings.CFG", "first\r\n", true), DosError::None);
  EXPECT_EQ(tree.Read("c/WORK/Settings.CFG"), "first\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((tree / "c/WORK/Settings.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(dos->WriteFileAtomically("SETTINGS.CFG", "second\r\n", true), DosError::None);
  EXPECT_EQ(tree.Read("c/WORK/Settings.CFG"), "second\r\n");

  ::chmod((tree / "c/WORK/notes.txt").c_str(), 0640);
  ASSERT_EQ(dos->WriteFileAtomically("NOTES.TXT", "new notes", false), DosError::None);
  ASSERT_EQ(::stat((tree / "c/WORK/notes.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dos->WriteFileAtomically("SUB", "x", false), DosError::AccessDenied);
  EXPECT_EQ(dos->WriteFileAtomically("NOSUCH\\x", "x", false), DosError::PathNotFound);
  // No temporary file is left behind.
  pc::FindState state;
  pc::FindResult found;
  int count = 0;
  // The search must let directories through, since SUB is counted. Four entries leave no room for
  // a leftover temporary file, nor for the refused writes to SUB and NOSUCH.
  for (DosError e = dos->FindFirst("*.*", 0x37, state, found); e == DosError::None;
       e = dos->FindNext(state, found))
    ++count;
  EXPECT_EQ(count, 4);  // SUB, locked.txt, notes.txt, Settings.CFG
}

}  // namespace
