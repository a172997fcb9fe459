// Which files velmore takes on trust: its settings, its help, the programs it runs.
#include "host/trusted_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pc/dos.h"
#include "support/dos_test_tree.h"

namespace {

using host::TrustRule;
using pc::DosError;

// A uid that is neither ours nor root's, for files of another user (only root can make them).
constexpr uid_t kOtherUser = 65534;

struct Planted {
  const char* name;
  mode_t mode;
  bool otherOwner;
  bool link;           // a link of ours to a file that would pass
  bool settingsOk;     // read as velmore.cfg
  bool helpOk;         // read as the help file
  bool programOk;      // run
  const char* because; // what the notice says, for a refused one
};

const Planted kPlanted[] = {
    {"OwnPrivate", 0600, false, false, true, true, true, ""},
    {"OwnProgram", 0755, false, false, true, true, true, ""},
    {"GroupWritable", 0664, false, false, false, false, false, "users other than its owner may write to it (mode 0664)"},
    {"WorldWritable", 0777, false, false, false, false, false, "users other than its owner may write to it (mode 0777)"},
    {"AnotherUsers", 0644, true, false, false, false, false, "it belongs to another user (uid 65534)"},
    // A program runs as the file a link names; what is read is never read through one.
    {"LinkOfOurs", 0600, false, true, false, false, true, "it is a symbolic link"},
};

class TrustedFiles : public ::testing::TestWithParam<Planted> {
 protected:
  support::TempDir tree{"dos"};
  std::string path;
  void SetUp() override {
    const Planted& p = GetParam();
      if (p.otherOwner && ::geteuid() != 0) {
      GTEST_SKIP() << "only root can give a file to another user";
    }
    tree.File("real.cfg", "C:\\PLANTED\\\r\n");
    ASSERT_EQ(::chmod((tree / "real.cfg").c_str(), p.mode), 0);
    if (p.otherOwner) {
      ASSERT_EQ(::chown((tree / "real.cfg").c_str(), kOtherUser, kOtherUser), 0);
    }
    path = tree / "velmore.cfg";
    if (p.link) {
      ASSERT_EQ(::symlink((tree / "real.cfg").c_str(), path.c_str()), 0);
    } else {
      ASSERT_EQ(::rename((tree / "real.cfg").c_str(), path.c_str()), 0);
    }
  }
};

TEST_P(TrustedFiles, ByOwnerModeAndTypeForEachRule) {
  const Planted& p = GetParam();
  EXPECT_EQ(host::DistrustOfPath(path, TrustRule::Settings).empty(), p.settingsOk);
  EXPECT_EQ(host::DistrustOfPath(path, TrustRule::Program).empty(), p.helpOk);
  EXPECT_EQ(host::DistrustOfProgram(path).empty(), p.programOk);
  const std::string notice = host::SettingsFileNotice(path);
  if (p.settingsOk) {
    EXPECT_EQ(notice, "");
  } else {
    EXPECT_EQ(notice, "velmore: " + path + " is not read, since " + p.because + "; velmore goes on without it");
  }
  // The host's trusted reads open exactly what the rules allow, and the plain read still
  // opens them all.
  host::PosixFiles files;
  for (auto [mode, ok] : {std::pair{pc::HostOpenMode::ReadSettings, p.settingsOk},
                          std::pair{pc::HostOpenMode::ReadTrusted, p.helpOk},
                          std::pair{pc::HostOpenMode::Read, true}}) {
    int h = -1;
    EXPECT_EQ(files.Open(path, mode, h), ok ? DosError::None : DosError::AccessDenied) << static_cast<int>(mode);
    if (h >= 0) files.Close(h);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrustedFiles, ::testing::ValuesIn(kPlanted),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TrustedPrograms, TheSystemsProgramsAndLinksToThemRunOthersDoNot) {
  EXPECT_EQ(host::DistrustOfProgram("/bin/sh"), "");  // a link, on Debian
  EXPECT_EQ(host::DistrustOfProgram("/bin/true"), "");
  support::TempDir tree{"dos"};
  tree.File("planted", "#!/bin/sh\n");
  ASSERT_EQ(::chmod((tree / "planted").c_str(), 0777), 0);
  ASSERT_EQ(::symlink((tree / "planted").c_str(), (tree / "PKZIP.EXE").c_str()), 0);
  EXPECT_EQ(host::DistrustOfProgram(tree / "PKZIP.EXE"), "users other than its owner may write to it (mode 0777)");
  EXPECT_EQ(host::DistrustOfProgram(tree / "missing.exe"), "it does not exist");
  tree.Dir("dir.exe");
  EXPECT_EQ(host::DistrustOfProgram(tree / "dir.exe"), "it is not a regular file");
  EXPECT_EQ(host::SettingsFileNotice(tree / "velmore.cfg"), "");  // none there: nothing to say
}

}  // namespace
