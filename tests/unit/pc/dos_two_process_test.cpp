// Two processes that list the same names see the same aliases: the second process is a
// small helper program that writes its listing to a file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/dos_listing.h"
#include "support/dos_test_tree.h"

extern char** environ;

namespace {

using dostest::Listing;

// Runs the helper on one directory; no shell.
int RunListingChild(const std::string& dir, const std::string& outFile) {
  std::string program = VELMORE_DOS_LISTING_CHILD, d = dir, o = outFile;
  char* argv[] = {program.data(), d.data(), o.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DosAliasesAcrossProcesses, AgreeWithTheFirst) {
  support::TempDir tree{"dos"};
  std::vector<std::string> names = {"My Long Name.zip", "My Long Other.zip", "readme.txt",
                                    "README.TXT",       "archive.tar.zip",   ".hidden.zip",
                                    "README~1.TXT",     "a b.txt",           "A B.TXT",
                                    "ab~1.txt",         "x+y.dat",           "report.draft.html"};
  for (int i = 0; i < 12; ++i) names.push_back("collide " + std::to_string(i) + ".txt");
  // The same names made in opposite orders, so the host lists them in different orders.
  for (const std::string& n : names) tree.File("one/" + n);
  std::reverse(names.begin(), names.end());
  for (const std::string& n : names) tree.File("two/" + n);
  tree.Dir("one/Sub Directory");
  tree.Dir("two/Sub Directory");

  std::string mine = Listing(tree / "one");
  ASSERT_EQ(std::count(mine.begin(), mine.end(), '\n'), 25);
  for (const char* dir : {"one", "two"}) {
    std::string outFile = tree / (std::string(dir) + ".out");
    ASSERT_EQ(RunListingChild(tree / dir, outFile), 0);
    EXPECT_EQ(tree.Read(std::string(dir) + ".out"), mine) << dir;
  }
}

}  // namespace
