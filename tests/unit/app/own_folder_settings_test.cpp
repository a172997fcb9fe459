// velmore's own folder as a drive: the built-in program path, and the place velmore.cfg is
// read from when the start folder holds none.
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "support/virtual_pc.h"

namespace {

TEST(OwnFolderSettings, TheStartFolderRulesThenTheOwnFolderThenTheBuiltIns) {
  const std::string saved =
      "V:\\\r\nV:\\SRC\\\r\nC:\\Z\\\r\nC:\\Z\\\r\nC:\\O\\\r\nC:\\SH\r\n"
      "-a\r\n-e\r\n-vd\r\nC:\\S.TXT\r\nOWNPW\r\n";
  const std::string mine =
      "C:\\MINE\\\r\nC:\\\r\nC:\\\r\nC:\\\r\nC:\\\r\nC:\\SH\r\n"
      "-a\r\n-e\r\n-vd\r\nC:\\S.TXT\r\nMINEPW\r\n";
  struct Case {
    const char* what;
    bool inOwn, inStart;
    std::string pkzipPath, sourcePath, password;
  };
  for (const Case& c : {Case{"neither", false, false, "V:\\", "C:\\WORK\\", "BLUEHARBOR"},
                        Case{"own only", true, false, "V:\\", "V:\\SRC\\", "OWNPW"},
                        Case{"both", true, true, "C:\\MINE\\", "C:\\", "MINEPW"}}) {
    vpc::VirtualPc v({.startDir = "work", .ownFolder = "V:\\", .drives = {{'V', "own"}}});
    if (c.inOwn) v.WriteFile("own/velmore.cfg", saved);
    if (c.inStart) v.WriteFile("work/velmore.cfg", mine);
    ASSERT_TRUE(v.Run([&] { app::LoadSettings(*v.app); }));
    EXPECT_EQ(v.app->defaults[app::PkzipPath], c.pkzipPath) << c.what;
    EXPECT_EQ(v.app->defaults[app::ZipupSourcePath], c.sourcePath) << c.what;
    EXPECT_EQ(v.app->defaults[app::Password], c.password) << c.what;
  }
  // Without a folder of its own, the start folder is the program path, as it always was.
  vpc::VirtualPc v({.startDir = "work"});
  ASSERT_TRUE(v.Run([&] { app::LoadSettings(*v.app); }));
  EXPECT_EQ(v.app->defaults[app::PkzipPath], "C:\\WORK\\");
}

TEST(OwnFolderSettings, ASaveGoesToTheOwnFolderAndNotTheStartFolder) {
  vpc::VirtualPc v({.startDir = "work", .ownFolder = "V:\\", .drives = {{'V', "own"}}});
  ASSERT_TRUE(v.Run([&] {
    app::LoadSettings(*v.app);
    app::SaveSettings(*v.app);
  }));
  EXPECT_EQ(v.ReadFile("own/velmore.cfg").substr(0, 5), "V:\\\r\n");
  EXPECT_FALSE(std::filesystem::exists(v.root() / "work" / "velmore.cfg"));
}

}  // namespace
