// A link under a name of ours in a directory of ours: where it is made, and that nothing
// of it stays.
#include "host/private_link.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/link_paths.h"
#include "support/temp_dir.h"

namespace {

TEST(PrivateLink, LeadsToItsTargetUnderTheTemporaryDirectoryAndGoesWithIt) {
  support::TempDir tmp("private-link");
  tmp.File("w[1].zip", "bytes");
  const char* before = getenv("TMPDIR");
  const std::string kept = before ? before : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  std::string dir, path;
  {
    const host::PrivateLink link(tmp / "w[1].zip", "w_1_.zip", "velmore");
    dir = link.dir();
    path = link.path();
    EXPECT_EQ(dir.rfind(tmp.path() + "/velmore-", 0), 0u) << dir;
    EXPECT_EQ(path, dir + "/w_1_.zip");
    EXPECT_EQ(host::LinkText(path), tmp / "w[1].zip");
  }
  EXPECT_NE(access(dir.c_str(), F_OK), 0);  // the link and its directory are gone
  EXPECT_TRUE(tmp.Exists("w[1].zip"));      // and not what it led to

  setenv("TMPDIR", "relative", 1);  // never a directory relative to wherever we are
  {
    const host::PrivateLink link(tmp / "w[1].zip", "w_1_.zip", "velmore");
    EXPECT_EQ(link.dir().rfind("/tmp/velmore-", 0), 0u) << link.dir();
  }
  // A name that cannot be made leaves nothing behind.
  setenv("TMPDIR", tmp.path().c_str(), 1);
  {
    const host::PrivateLink link(tmp / "w[1].zip", "no/such/dir", "velmore");
    EXPECT_TRUE(link.path().empty());
    EXPECT_TRUE(link.dir().empty());
  }
  if (before) setenv("TMPDIR", kept.c_str(), 1);
  else unsetenv("TMPDIR");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"w[1].zip"});
}

}  // namespace
