// What an archive extracted into the start folder can leave there: a settings file others
// may write, links named velmore.cfg and @list.asc. None of them is read or written through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "support/virtual_pc.h"
#include "workflows/response_file.h"

namespace {

constexpr const char* kPlanted = "C:\\PLANTED\\\r\n\r\n\r\n\r\n\r\n\r\n-ex\r\n";

TEST(PlantedSettings, OnlyAFileOfTheUsersOwnThatNoOneElseMayWriteIsRead) {
  struct Case {
    const char* name;
    mode_t mode;
    bool link;  // velmore.cfg a link of ours to the file
    bool read;
  } cases[] = {
      {"Own0600", 0600, false, true},      {"Own0644", 0644, false, true},
      {"GroupWritable", 0620, false, false}, {"WorldWritable", 0666, false, false},
      {"ALinkToAGoodOne", 0600, true, false},
  };
  for (const Case& c : cases) {
    vpc::VirtualPc v;
    v.WriteFile(c.link ? "elsewhere.cfg" : "velmore.cfg", kPlanted);
    ASSERT_EQ(::chmod((v.root() / (c.link ? "elsewhere.cfg" : "velmore.cfg")).c_str(), c.mode), 0);
    if (c.link) {
      ASSERT_EQ(::symlink("elsewhere.cfg", (v.root() / "velmore.cfg").c_str()), 0);
    }
    app::LoadSettings(*v.app);
    EXPECT_EQ(v.app->defaults[app::PkzipPath], c.read ? "C:\\PLANTED\\" : "C:\\") << c.name;
    EXPECT_EQ(v.app->defaults[app::ZipupParameter], c.read ? "-ex" : "-uz") << c.name;
  }
}

TEST(PlantedSettings, AFileOfAnotherUserIsNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  vpc::VirtualPc v;
  v.WriteFile("velmore.cfg", kPlanted);
  ASSERT_EQ(::chmod((v.root() / "velmore.cfg").c_str(), 0644), 0);
  ASSERT_EQ(::chown((v.root() / "velmore.cfg").c_str(), 65534, 65534), 0);
  app::LoadSettings(*v.app);
  EXPECT_EQ(v.app->defaults[app::PkzipPath], "C:\\");
}

// Links an archive's symlink entries leave: velmore.cfg and @list.asc pointing at the
// user's files. Saving the settings and writing the response file leave those files whole.
struct PlantedLinks : ::testing::Test {
  vpc::VirtualPc v;
  const std::string precious = "my own words\r\n";
  void SetUp() override {
    std::filesystem::create_directories(v.root() / "home");
    v.WriteFile("home/precious.txt", precious);
    v.WriteFile("home/precious2.txt", precious);
    ASSERT_EQ(::symlink((v.root() / "home/precious.txt").c_str(), (v.root() / "velmore.cfg").c_str()), 0);
    ASSERT_EQ(::symlink((v.root() / "home/precious2.txt").c_str(), (v.root() / "@list.asc").c_str()), 0);
    app::LoadSettings(*v.app);
  }
};

TEST_F(PlantedLinks, TheSettingsSaveReplacesTheLinkAndNotTheFileItNamed) {
  v.app->defaults[app::PkzipPath] = "C:\\";
  v.app->defaults[app::Password] = "SECRET";
  app::SaveSettings(*v.app);
  EXPECT_EQ(v.ReadFile("home/precious.txt"), precious);
  struct stat st {};
  ASSERT_EQ(::lstat((v.root() / "velmore.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(v.ReadFile("velmore.cfg").find("SECRET\r\n"), std::string::npos);
}

TEST_F(PlantedLinks, TheResponseFileIsNotWrittenThroughALink) {
  v.app->defaults[app::PkzipPath] = "C:\\";  // where the link lies, whatever was loaded
  picker::Selection marks;
  marks.SelectedNames[1] = "LETTER.TXT";
  EXPECT_FALSE(workflows::WriteResponseFile(*v.app, marks));
  EXPECT_EQ(v.ReadFile("home/precious2.txt"), precious);
  struct stat st {};
  ASSERT_EQ(::lstat((v.root() / "@list.asc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
