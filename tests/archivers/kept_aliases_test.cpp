// velmore and an archiver program see one alias for one name: the program resolves the
// alias velmore showed to the same folder after a sibling came that sorts before it, over
// the drive table velmore handed it (a root with ';' and '=' in its name among them).
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "host/alias_store_file.h"
#include "host/drive_handover.h"
#include "host/posix_files.h"
#include "pc/dos.h"

namespace archtest {
namespace {

TEST(KeptAliasesAcrossPrograms, PkzipPacksTheFolderVelmoreShowedUnderTheAlias) {
  TempDir dir;
  const std::string root = dir / "drive;C=here";
  MakeDir(root);
  MakeDir(root + "/Family Letters");
  WriteFile(root + "/Family Letters/letter.txt", "Dear all");
  const std::string config = dir / "config";

  pc::DriveTable drives;
  drives.roots[2] = root;
  {
    host::PosixFiles files;
    host::AliasStoreFile store(config + "/velmore");
    pc::Dos velmore(files, drives, &store);
    std::string host;
    ASSERT_EQ(velmore.Resolve("C:\\FAMILY~1\\LETTER.TXT", host), pc::DosError::None);
    ASSERT_EQ(host, root + "/Family Letters/letter.txt");
  }
  MakeDir(root + "/Family Album");
  WriteFile(root + "/Family Album/photo.txt", "cheese");

  RunOptions o = In(root);
  o.extraEnv = {"XDG_CONFIG_HOME=" + config,
                std::string(host::kDriveTableVariable) + "=" + host::FormatHandedDrives(drives)};
  o.dropEnv = {"VELMORE_DRIVES"};
  Result r = RunProgram(Staged("pkzip.exe"), {"C:\\OUT.ZIP", "C:\\FAMILY~1\\*.*"}, o);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Result list = RunProgram("unzip", {"-Z1", root + "/OUT.ZIP"}, In(root));
  EXPECT_EQ(list.output, "letter.txt\n");
}

TEST(KeptAliasesAcrossPrograms, AHandedTableThatIsNotOneStopsTheProgram) {
  TempDir dir;
  RunOptions o = In(dir.path());
  o.extraEnv = {std::string(host::kDriveTableVariable) + "=C9:/"};
  Result r = RunProgram(Staged("pkzip.exe"), {"OUT.ZIP", "*.*"}, o);
  EXPECT_EQ(r.exitCode, 10) << r.output;
  EXPECT_NE(r.output.find("VELMORE_DRIVE_TABLE"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace archtest
