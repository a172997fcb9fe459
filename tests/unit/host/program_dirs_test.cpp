#include "host/program_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/install_layout.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class ProgramDirsTree : public ::testing::Test {
 protected:
  support::TempDir scratch_{"dirs"};
  fs::path root_{scratch_.path()};
};

TEST_F(ProgramDirsTree, InstalledTreeIsFoundFromBinWhereverItLies) {
  // Deep and oddly named, as under a DESTDIR or after the tree was moved.
  const fs::path bin = root_ / "stage dir" / "usr" / "bin";
  const fs::path programs = (bin / kProgramsFromBin).lexically_normal();
  const fs::path data = (bin / kDataFromBin).lexically_normal();
  fs::create_directories(bin);
  fs::create_directories(programs);
  const ProgramDirs d = ProgramDirsAround(bin.string());
  EXPECT_EQ(d.programs, programs.string());
  EXPECT_EQ(d.data, data.string());
}

TEST_F(ProgramDirsTree, BuildTreeKeepsEverythingBesideTheBinary) {
  const fs::path dist = root_ / "build" / "dist";
  fs::create_directories(dist);
  // A file where an install would have its programs directory does not make an install.
  const fs::path programs = (dist / kProgramsFromBin).lexically_normal();
  fs::create_directories(programs.parent_path());
  std::ofstream(programs.string()) << "not a directory";
  const ProgramDirs d = ProgramDirsAround(dist.string());
  EXPECT_EQ(d.programs, dist.string());
  EXPECT_EQ(d.data, dist.string());
}

TEST(ProgramDirs, UnknownBinaryDirectoryGivesNone) {
  const ProgramDirs d = ProgramDirsAround("");
  EXPECT_EQ(d.programs, "");
  EXPECT_EQ(d.data, "");
}

}  // namespace
}  // namespace host
