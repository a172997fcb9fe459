// Folders typed into the defaults editor as a Linux user types them, put into the DOS form
// that keeps naming them.
#include <gtest/gtest.h>

#include <string>

#include "host/posix_files.h"
#include "pc/dos.h"
#include "pc/dos_typed_folder.h"
#include "support/dos_test_tree.h"

namespace {

TEST(TypedFolder, ALinuxPathOrALongNameBecomesItsDosFormAndAnythingElseStays) {
  support::TempDir tree{"dos"};
  tree.Dir("start/Holiday Photos/Best of");
  tree.Dir("start/out");
  tree.Dir("other place");
  tree.File("start/a long file.txt");
  host::PosixFiles files;
  pc::DriveTable drives;
  drives.roots[2] = tree.path();
  drives.roots[3] = tree / "start";
  pc::Dos dos(files, drives);
  ASSERT_EQ(dos.StartAt(tree / "start"), pc::DosError::None);

  struct Case {
    std::string typed, want;
  };
  const Case cases[] = {
      // A Linux path: on the drive whose root is nearest, each name as DOS sees it.
      {tree / "start/out", "D:\\OUT"},
      {tree / "start/Holiday Photos/", "D:\\HOLIDA~1\\"},
      {tree / "other place", "C:\\OTHERP~1"},
      {tree.path(), "C:\\"},
      // Long names, with the drive, the root and the final backslash as typed.
      {"Holiday Photos", "HOLIDA~1"},
      {"D:\\Holiday Photos\\Best of\\", "D:\\HOLIDA~1\\BESTOF~1\\"},
      {"c:\\START\\holiday photos", "c:\\START\\HOLIDA~1"},
      {"  \\Holiday Photos  ", "\\HOLIDA~1"},
      {"D:\\OUT\\", "D:\\OUT\\"},
      {".\\Holiday Photos\\..\\out", ".\\HOLIDA~1\\..\\OUT"},
      // What names no folder is kept as typed.
      {"D:\\Holiday Films\\", "D:\\Holiday Films\\"},
      {"/no/such/folder", "/no/such/folder"},
      {"D:\\a long file.txt", "D:\\a long file.txt"},
      {"E:\\OUT", "E:\\OUT"},
      {"D:\\", "D:\\"},
      {"   ", "   "},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::TypedFolderInDosForm(dos, c.typed), c.want) << c.typed;
}

}  // namespace
