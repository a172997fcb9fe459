// Drives, current directories and path resolution over a real temporary tree mapped as
// drives C: and D:.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/dos_test_tree.h"
#include "host/posix_files.h"
#include "pc/dos.h"

namespace {

using support::TempDir;
using pc::DosError;

// Each test gets a fresh tree and a Dos with a known current directory on both drives, so relative
// paths on either have a fixed start. DOS sees the names with blanks through aliases, such as
// MYDOCU~1 for My Documents.
class DosPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("c/WORK/SUB");
    tree.File("c/WORK/Report Final.txt", "report");
    tree.File("c/WORK/notes.txt", "notes");
    tree.Dir("c/My Documents/Reports");
    tree.File("c/readme.txt", "readme");
    tree.Dir("d/DATA/Other Dir");
    tree.File("d/DATA/file.zip", "zip");
    // The index is the drive letter counted from A: as 0, so 2 is C: and 3 is D:; tests that add
    // E: use 4.
    drives.roots[2] = tree / "c";
    drives.roots[3] = tree / "d";
    Restart();
  }
  // C:\WORK current, D: at D:\DATA.
  void Restart() {
    // A new Dos drops the directories left by earlier calls. The order of the two StartAt calls
    // matters: each makes its own drive current, so D: goes first to leave C: current while D:
    // keeps \DATA.
    dos = std::make_unique<pc::Dos>(files, drives);
    ASSERT_EQ(dos->StartAt(tree / "d/DATA"), DosError::None);
    ASSERT_EQ(dos->StartAt(tree / "c/WORK"), DosError::None);
  }

  // Members are destroyed in reverse order, so dos goes before the files and drives it was built
  // from, and the tree goes last.
  TempDir tree{"dos"};
  host::PosixFiles files;
  pc::DriveTable drives;
  std::unique_ptr<pc::Dos> dos;
};

TEST_F(DosPaths, StartsOnTheDriveWithTheLongestRoot) {
  EXPECT_EQ(dos->CurrentDrive(), 'C');
  EXPECT_EQ(dos->CurrentDir(), "C:\\WORK");
  EXPECT_EQ(dos->HostCurrentDir(), tree / "c/WORK");

  drives.roots[4] = tree / "c/WORK";  // E: inside C:
  drives.roots[5] = tree / "c/WOR";   // a prefix as text, not as a directory
  pc::Dos nested(files, drives);
  // SUB lies below both C: (c) and E: (c/WORK). The longer root wins, so the directory reads
  // E:\SUB and not C:\WORK\SUB.
  ASSERT_EQ(nested.StartAt(tree / "c/WORK/SUB"), DosError::None);
  EXPECT_EQ(nested.CurrentDir(), "E:\\SUB");
  ASSERT_EQ(nested.StartAt(tree / "c/My Documents/"), DosError::None);
  EXPECT_EQ(nested.CurrentDir(), "C:\\MYDOCU~1");

  // The top of the tree lies above the mapped roots, so no drive holds it; NOSUCH would lie on C:
  // but does not exist. Both failures leave the current directory where the last good StartAt put
  // it.
  EXPECT_EQ(nested.StartAt(tree.path()), DosError::InvalidDrive);
  EXPECT_EQ(nested.StartAt(tree / "c/NOSUCH"), DosError::PathNotFound);
  EXPECT_EQ(nested.CurrentDir(), "C:\\MYDOCU~1");
}

TEST_F(DosPaths, ChangeDirHasDosMeaning) {
  // Each row gives the state after one ChangeDir. Naming a mapped drive makes it current even when
  // the path then fails, as with D:\NOSUCH. Components are checked one by one, so \NOSUCH\.. fails
  // although the .. would cancel the missing name, while .. at a root stays at the root.
  struct Case {
    const char* path;
    DosError error;
    char drive;
    const char* dirC;
    const char* dirD;
  } cases[] = {
      {"", DosError::None, 'C', "C:\\WORK", "D:\\DATA"},
      {".", DosError::None, 'C', "C:\\WORK", "D:\\DATA"},
      {"SUB", DosError::None, 'C', "C:\\WORK\\SUB", "D:\\DATA"},
      {"sub\\", DosError::None, 'C', "C:\\WORK\\SUB", "D:\\DATA"},
      {"C:\\WORK\\SUB\\", DosError::None, 'C', "C:\\WORK\\SUB", "D:\\DATA"},
      {"/work/sub", DosError::None, 'C', "C:\\WORK\\SUB", "D:\\DATA"},
      {"..", DosError::None, 'C', "C:\\", "D:\\DATA"},
      {"..\\..\\..", DosError::None, 'C', "C:\\", "D:\\DATA"},
      {"\\", DosError::None, 'C', "C:\\", "D:\\DATA"},
      {"\\my documents\\REPORTS", DosError::None, 'C', "C:\\MYDOCU~1\\REPORTS", "D:\\DATA"},
      {"..\\mydocu~1\\.\\reports\\..", DosError::None, 'C', "C:\\MYDOCU~1", "D:\\DATA"},
      {"D:", DosError::None, 'D', "C:\\WORK", "D:\\DATA"},
      {"d:", DosError::None, 'D', "C:\\WORK", "D:\\DATA"},
      {"D:\\", DosError::None, 'D', "C:\\WORK", "D:\\"},
      {"D:OTHERD~1", DosError::None, 'D', "C:\\WORK", "D:\\DATA\\OTHERD~1"},
      {"D:..", DosError::None, 'D', "C:\\WORK", "D:\\"},
      {"C:..", DosError::None, 'C', "C:\\", "D:\\DATA"},
      {"NOSUCH", DosError::PathNotFound, 'C', "C:\\WORK", "D:\\DATA"},
      {"\\NOSUCH\\..", DosError::PathNotFound, 'C', "C:\\WORK", "D:\\DATA"},
      {"D:\\NOSUCH", DosError::PathNotFound, 'D', "C:\\WORK", "D:\\DATA"},
      {"notes.txt", DosError::PathNotFound, 'C', "C:\\WORK", "D:\\DATA"},
      {"notes.txt\\..", DosError::PathNotFound, 'C', "C:\\WORK", "D:\\DATA"},
      {"Q:", DosError::InvalidDrive, 'C', "C:\\WORK", "D:\\DATA"},
      {"Q:\\", DosError::InvalidDrive, 'C', "C:\\WORK", "D:\\DATA"},
  };
  for (const Case& c : cases) {
    // Rows change drives and directories, so each must start from the same state.
    Restart();
    EXPECT_EQ(dos->ChangeDir(c.path), c.error) << c.path;
    EXPECT_EQ(dos->CurrentDrive(), c.drive) << c.path;
    EXPECT_EQ(dos->CurrentDirOf('C'), c.dirC) << c.path;
    // The lower-case letter checks that the drive argument works in either case.
    EXPECT_EQ(dos->CurrentDirOf('d'), c.dirD) << c.path;
    EXPECT_EQ(dos->CurrentDir(), dos->CurrentDirOf(c.drive)) << c.path;
  }
}

TEST_F(DosPaths, ADriveNotYetVisitedIsAtItsRoot) {
  tree.Dir("e/INNER");
  drives.roots[4] = tree / "e";
  // The new Dos is built with E: already in the table, and the helper visits only C: and D:, so E:
  // has no directory of its own yet.
  Restart();
  EXPECT_TRUE(dos->DriveExists('E'));
  EXPECT_FALSE(dos->DriveExists('F'));
  EXPECT_EQ(dos->CurrentDirOf('E'), "E:\\");
  EXPECT_EQ(dos->CurrentDirOf('F'), "");
  std::string host;
  // Without a backslash the path starts at E:'s own current directory, here its root, although E:
  // is not the current drive.
  ASSERT_EQ(dos->Resolve("E:inner", host), DosError::None);
  EXPECT_EQ(host, tree / "e/INNER");
  EXPECT_EQ(dos->ChangeDrive('F'), DosError::InvalidDrive);
  EXPECT_EQ(dos->ChangeDrive('e'), DosError::None);
  EXPECT_EQ(dos->CurrentDir(), "E:\\");
}

TEST_F(DosPaths, CurrentDirShowsAliasesOfEveryComponent) {
  tree.Dir("c/Projects 2024");
  tree.Dir("c/Projects 2025/Sub.Folder.Long");
  ASSERT_EQ(dos->ChangeDir("\\projects 2025\\sub.folder.long"), DosError::None);
  // Both project folders shorten to PROJEC, so the number tells them apart: 2024 gets ~1 and 2025
  // gets ~2. In Sub.Folder.Long only the last dot starts the extension, which is cut to LON.
  EXPECT_EQ(dos->CurrentDir(), "C:\\PROJEC~2\\SUBFOL~1.LON");
  EXPECT_EQ(dos->HostCurrentDir(), tree / "c/Projects 2025/Sub.Folder.Long");
  ASSERT_EQ(dos->ChangeDir("C:\\PROJEC~1"), DosError::None);
  EXPECT_EQ(dos->HostCurrentDir(), tree / "c/Projects 2024");
}

TEST_F(DosPaths, ResolvesCaseAliasesLongNamesAndDrives) {
  // The last name need not exist: NewFile.Txt resolves below the current directory in its typed
  // spelling. Its parent must exist, and a wildcard gives PathNotFound. host is null where an
  // error is expected.
  struct Case {
    const char* dos;
    DosError error;
    const char* host;  // below the tree
  } cases[] = {
      {"notes.txt", DosError::None, "c/WORK/notes.txt"},
      {"NOTES.TXT", DosError::None, "c/WORK/notes.txt"},
      {"REPORT~1.TXT", DosError::None, "c/WORK/Report Final.txt"},
      {"report~1.txt", DosError::None, "c/WORK/Report Final.txt"},
      {"REPORT FINAL.TXT", DosError::None, "c/WORK/Report Final.txt"},
      {"..\\README.TXT", DosError::None, "c/readme.txt"},
      {"C:/readme.txt", DosError::None, "c/readme.txt"},
      {"\\..\\..\\readme.txt", DosError::None, "c/readme.txt"},
      {"NewFile.Txt", DosError::None, "c/WORK/NewFile.Txt"},
      {"sub\\New Long Name.dat", DosError::None, "c/WORK/SUB/New Long Name.dat"},
      {"\\MYDOCU~1\\reports\\x.zip", DosError::None, "c/My Documents/Reports/x.zip"},
      {"D:file.zip", DosError::None, "d/DATA/file.zip"},
      {"D:\\DATA\\FILE.ZIP", DosError::None, "d/DATA/file.zip"},
      {"D:", DosError::None, "d/DATA"},
      {"D:\\", DosError::None, "d"},
      {"C:", DosError::None, "c/WORK"},
      {"..", DosError::None, "c"},
      {"SUB\\.", DosError::None, "c/WORK/SUB"},
      {"NOSUCH\\x.txt", DosError::PathNotFound, nullptr},
      {"notes.txt\\x", DosError::PathNotFound, nullptr},
      {"*.TXT", DosError::PathNotFound, nullptr},
      {"SUB\\what?", DosError::PathNotFound, nullptr},
      {"Q:\\x", DosError::InvalidDrive, nullptr},
  };
  for (const Case& c : cases) {
    std::string host = "unchanged";
    EXPECT_EQ(dos->Resolve(c.dos, host), c.error) << c.dos;
    if (c.host) {
      EXPECT_EQ(host, tree / c.host) << c.dos;
    }
  }
}

TEST_F(DosPaths, ResolvesBothNamesOfACasePair) {
  tree.File("c/CASE/README.TXT", "upper");
  tree.File("c/CASE/readme.txt", "lower");
  // An exact spelling wins, so each file is reachable by its own name. Readme.Txt matches neither
  // exactly and goes to README.TXT, the file that keeps its plain name; the other has the alias
  // README~1.TXT.
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"\\CASE\\README.TXT", "c/CASE/README.TXT"},
      {"\\case\\readme.txt", "c/CASE/readme.txt"},
      {"\\CASE\\Readme.Txt", "c/CASE/README.TXT"},
      {"\\CASE\\README~1.TXT", "c/CASE/readme.txt"},
  };
  for (const Case& c : cases) {
    std::string host;
    ASSERT_EQ(dos->Resolve(c.dos, host), DosError::None) << c.dos;
    EXPECT_EQ(host, tree / c.host) << c.dos;
  }
  std::string name;
  ASSERT_EQ(dos->DosNameOf(tree / "c/CASE", "readme.txt", name), DosError::None);
  EXPECT_EQ(name, "README~1.TXT");
  // A missing name in a real directory and a missing directory give different errors.
  EXPECT_EQ(dos->DosNameOf(tree / "c/CASE", "other.txt", name), DosError::FileNotFound);
  EXPECT_EQ(dos->DosNameOf(tree / "c/NOSUCH", "x", name), DosError::PathNotFound);
}

TEST(DosDirectoryCache, ResolvingDoesNotListUnchangedDirectoriesAgain) {
  TempDir tree{"dos"};
  tree.File("c/X/Y/FILE.TXT");
  // Ageing comes after the file is made, because adding an entry moves a directory's stamp.
  for (const char* d : {"c", "c/X", "c/X/Y"}) tree.Age(d);
  dostest::CountingFiles files;
  pc::DriveTable drives;
  drives.roots[2] = tree / "c";
  pc::Dos dos(files, drives);
  std::string host;
  // Six lookups in two spellings share one listing per directory level.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(dos.Resolve("C:\\X\\Y\\FILE.TXT", host), DosError::None);
    ASSERT_EQ(dos.Resolve("C:\\x\\y\\file.txt", host), DosError::None);
  }
  EXPECT_EQ(files.lists[tree / "c"], 1);
  EXPECT_EQ(files.lists[tree / "c/X"], 1);
  EXPECT_EQ(files.lists[tree / "c/X/Y"], 1);

  // A new entry moves the directory's stamp: that directory alone is listed again.
  tree.File("c/X/Y/New File.txt");
  // This alias can resolve only if the new entry was seen, so the stale listing must have been
  // replaced.
  ASSERT_EQ(dos.Resolve("C:\\X\\Y\\NEWFIL~1.TXT", host), DosError::None);
  EXPECT_EQ(host, tree / "c/X/Y/New File.txt");
  EXPECT_EQ(files.lists[tree / "c"], 1);
  EXPECT_EQ(files.lists[tree / "c/X"], 1);
  EXPECT_EQ(files.lists[tree / "c/X/Y"], 2);
}

TEST(DosDirectoryCache, AStampThatIsNotSettledIsNotTrusted) {
  // Changes within one tick of the file system's clock can leave a stamp as it was.
  TempDir tree{"dos"};
  tree.Dir("c");
  dostest::CountingFiles files;
  files.frozenStamp = pc::DirStamp{1, 2, 3, 4, /*settled=*/false};
  pc::DriveTable drives;
  drives.roots[2] = tree / "c";
  pc::Dos dos(files, drives);
  std::string host, name;
  // The stamp is the same each time, so each new name is found only by listing again: three names,
  // three listings.
  for (const char* file : {"A B.TXT", "A C.TXT", "A D.TXT"}) {
    tree.File(std::string("c/") + file);
    ASSERT_EQ(dos.DosNameOf(tree / "c", file, name), DosError::None) << file;
  }
  EXPECT_EQ(name, "AD~1.TXT");
  EXPECT_EQ(files.lists[tree / "c"], 3);

  files.frozenStamp->settled = true;
  // The listing on hand was taken under an unsettled stamp, so the first lookup lists once more, 3
  // + 1 = 4, and the second reuses that result.
  ASSERT_EQ(dos.Resolve("C:\\AB~1.TXT", host), DosError::None);
  ASSERT_EQ(dos.Resolve("C:\\AB~1.TXT", host), DosError::None);
  EXPECT_EQ(files.lists[tree / "c"], 4);
}

}  // namespace
