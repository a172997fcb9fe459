// The Debian package, where dpkg-deb is there to look into it: its name, its control
// fields, its files, and the binary run from where the package was unpacked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/process_run.h"
#include "support/temp_dir.h"
#include "version.h"

namespace e2e {
namespace {

using support::ProcessResult;
using support::RunProcess;
using support::RunWithOurEnv;
using support::TempDir;

namespace fs = std::filesystem;

const std::vector<std::string> kEnv = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/bin/dpkg-deb", X_OK) != 0) GTEST_SKIP() << "dpkg-deb is not installed";
    const ProcessResult arch = RunProcess({"/usr/bin/dpkg", "--print-architecture"}, kEnv);
    ASSERT_EQ(arch.exitCode, 0) << arch.err;
    arch_ = Trimmed(arch.out);
    // cpack first brings the build tree up to date; one at a time, so two tests never
    // run the build side by side.
    const int lock = ::open((std::string(VELMORE_BUILD_DIR) + "/package-test.lock").c_str(),
                            O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ::flock(lock, LOCK_EX);
    const ProcessResult built = RunWithOurEnv({VELMORE_CPACK, "-G", "DEB", "--config",
                                               std::string(VELMORE_BUILD_DIR) + "/CPackConfig.cmake",
                                               "-B", out_.path()});
    ::close(lock);
    ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
    deb_ = out_ / ("velmore_" + std::string(velmore::kVersion) + "_" + arch_ + ".deb");
    ASSERT_TRUE(fs::is_regular_file(deb_)) << built.out;
  }

  std::string Field(const std::string& name) {
    const ProcessResult r = RunProcess({"/usr/bin/dpkg-deb", "-f", deb_, name}, kEnv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Trimmed(r.out);
  }

  TempDir out_{"package"};
  std::string arch_;
  std::string deb_;
};

TEST_F(Package, ControlFieldsNameItsVersionDependenciesAndMaintainer) {
  EXPECT_EQ(Field("Package"), "velmore");
  EXPECT_EQ(Field("Version"), std::string(velmore::kVersion));
  EXPECT_EQ(Field("Architecture"), arch_);
  EXPECT_EQ(Field("Section"), "utils");
  EXPECT_NE(Field("Maintainer").find('<'), std::string::npos) << "no address";
  const std::string description = Field("Description");
  EXPECT_NE(description.find('\n'), std::string::npos) << "no long description";

  // The Info-ZIP programs by name, and the libraries as dpkg-shlibdeps found them.
  std::set<std::string> depends;
  std::istringstream list(Field("Depends"));
  for (std::string item; std::getline(list, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    depends.insert(item.substr(0, item.find(' ')));
  }
  for (const char* want : {"zip", "unzip", "libc6", "libvterm0"}) {
    EXPECT_EQ(depends.count(want), 1u) << want << " missing from " << Field("Depends");
  }
  // Names that carry an ABI suffix on some releases (libcups2t64).
  for (const char* prefix : {"libncursesw", "libcups2"}) {
    EXPECT_TRUE(std::any_of(depends.begin(), depends.end(),
                            [&](const std::string& d) { return d.rfind(prefix, 0) == 0; }))
        << prefix << " missing from " << Field("Depends");
  }
  // libcups is opened at run time and named by its shlibs rule, version included, as
  // dpkg-shlibdeps names a linked library.
  const std::string all = Field("Depends");
  const size_t cups = all.find("libcups2");
  ASSERT_NE(cups, std::string::npos);
  EXPECT_EQ(all.substr(cups, all.find(',', cups) - cups).find(" (>= "), all.find(' ', cups) - cups) << all;
}

TEST_F(Package, HoldsTheInstallTreeAndRunsWhereItIsUnpacked) {
  const ProcessResult contents = RunProcess({"/usr/bin/dpkg-deb", "-c", deb_}, kEnv);
  ASSERT_EQ(contents.exitCode, 0) << contents.err;
  for (const char* file :
       {"./usr/bin/velmore", "./usr/libexec/velmore/pkzip.exe", "./usr/libexec/velmore/pkunzip.exe",
        "./usr/libexec/velmore/zip2exe.exe", "./usr/libexec/velmore/pkzipfix.exe",
        "./usr/share/velmore/velmore.hlp", "./usr/share/velmore/samcom.txt",
        "./usr/share/doc/velmore/velmore.doc", "./usr/share/doc/velmore/copyright",
        "./usr/share/doc/velmore/changelog.gz", "./usr/share/man/man1/velmore.1.gz"}) {
    EXPECT_NE(contents.out.find(std::string(file) + "\n"), std::string::npos) << file;
  }
  // Every file belongs to root, whoever built it.
  std::istringstream lines(contents.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
  }

  TempDir unpacked("unpacked");
  const ProcessResult x = RunProcess({"/usr/bin/dpkg-deb", "-x", deb_, unpacked.path()}, kEnv);
  ASSERT_EQ(x.exitCode, 0) << x.err;
  const ProcessResult version =
      RunProcess({unpacked / "usr/bin/velmore", "--version"}, kEnv, out_.path());
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "velmore " + Field("Version") + "\n");
  // The page in the package is the one of this version.
  const ProcessResult page =
      RunProcess({"/bin/gzip", "-dc", unpacked / "usr/share/man/man1/velmore.1.gz"}, kEnv);
  ASSERT_EQ(page.exitCode, 0) << page.err;
  EXPECT_NE(page.out.find("\"velmore " + Field("Version") + "\""), std::string::npos);
}

TEST_F(Package, LintianReportsNoError) {
  if (::access("/usr/bin/lintian", X_OK) != 0) GTEST_SKIP() << "lintian is not installed";
  const ProcessResult r = RunProcess({"/usr/bin/lintian", deb_}, kEnv);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
  }
  // lintian's own exit code is 1 for errors only when it ran; 2 means it could not.
  EXPECT_NE(r.exitCode, 2) << r.err;
}

}  // namespace
}  // namespace e2e
