// The VELMORE_DRIVES setting.
#include "host/drive_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/dos_test_tree.h"

namespace {

// Each test gets a fresh tree with two directories, a plain file, and a link to one of the
// directories.
class DriveSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("data");
    tree.Dir("usb");
    tree.File("plain.txt");
    ASSERT_EQ(::symlink((tree / "data").c_str(), (tree / "link").c_str()), 0);
  }
  support::TempDir tree{"dos"};
};

TEST_F(DriveSettings, AcceptsLetterEqualsDirectoryEntries) {
  const std::string data = tree / "data", usb = tree / "usb";
  // Each case checks the root of one letter. Lower case, spaces and empty entries are accepted,
  // and links and ".." are resolved: D= with the link gives the data directory itself.
  struct Case {
    std::string value;
    char letter;
    std::string root;
  } cases[] = {
      {"", 'C', "/"},
      {"D=" + data, 'D', data},
      {"d=" + data, 'D', data},
      {"C=" + data, 'C', data},
      {"D=" + data + ";E=" + usb, 'E', usb},
      {" D = " + data + " ; ;E=" + usb + ";", 'D', data},
      {"D=" + tree / "link", 'D', data},
      {"D=" + data + "/../usb/", 'D', usb},
  };
  // Whatever else is set, C stays at "/" unless the value names it, and A stays empty.
  for (const Case& c : cases) {
    pc::DriveTable table;
    std::string error;
    ASSERT_TRUE(host::DriveTableFromValue(c.value.c_str(), table, error)) << c.value << error;
    EXPECT_EQ(table.roots[static_cast<size_t>(c.letter - 'A')], c.root) << c.value;
    if (c.letter != 'C') {
      EXPECT_EQ(table.roots[2], "/") << c.value;
    }
    EXPECT_EQ(table.roots[0], "") << c.value;
  }
  pc::DriveTable table;
  std::string error;
  // A null value gives C the same root as an empty one.
  ASSERT_TRUE(host::DriveTableFromValue(nullptr, table, error));
  EXPECT_EQ(table.roots[2], "/");
}

TEST_F(DriveSettings, RefusesBadEntriesNamingThem) {
  const std::string data = tree / "data";
  const std::string values[] = {
      "D",
      "=" + data,
      "DD=" + data,
      "1=" + data,
      "D=data",
      "D=",
      "D=" + tree / "missing",
      "D=" + tree / "plain.txt",
      "D=" + data + ";d=" + data,
  };
  for (const std::string& v : values) {
    pc::DriveTable table;
    // A mark in the slot for H shows that a refused value leaves the caller's table as it was.
    table.roots[7] = "untouched";
    std::string error;
    EXPECT_FALSE(host::DriveTableFromValue(v.c_str(), table, error)) << v;
    EXPECT_NE(error.find("VELMORE_DRIVES"), std::string::npos) << error;
    // The last entry is the bad one: for a letter given twice, the message has to name the second,
    // "d=" entry.
    std::string last = v.substr(v.rfind(';') == std::string::npos ? 0 : v.rfind(';') + 1);
    EXPECT_NE(error.find(last), std::string::npos) << error;
    EXPECT_EQ(table.roots[7], "untouched") << v;
  }
}

TEST_F(DriveSettings, ReadsTheEnvironment) {
  ASSERT_EQ(::setenv("VELMORE_DRIVES", ("E=" + tree / "usb").c_str(), 1), 0);
  pc::DriveTable table;
  std::string error;
  // The result is kept and asserted later, because a failing ASSERT here would return before the
  // variable is cleared.
  bool ok = host::DriveTableFromEnvironment(table, error);
  ::unsetenv("VELMORE_DRIVES");
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(table.roots[4], tree / "usb");
  EXPECT_EQ(table.roots[2], "/");
}

}  // namespace
