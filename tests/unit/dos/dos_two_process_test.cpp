// Two processes that list the same names see the same aliases. The test program runs
// itself again as the second process, with a filter and the directory in the environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dos_test_tree.h"
#include "host/posix_files.h"
#include "pc/dos.h"

extern char** environ;

namespace {

using pc::DosError;

constexpr const char* kDirVar = "VELMORE_DOS_TEST_LIST_DIR";
constexpr const char* kOutVar = "VELMORE_DOS_TEST_LIST_OUT";

// "DOSNAME\thostname\n" for every entry of a host directory, in the order found.
std::string Listing(const std::string& hostDir) {
  host::PosixFiles files;
  pc::DriveTable drives;
  drives.roots[2] = hostDir;
  pc::Dos dos(files, drives);
  std::string out;
  pc::FindState state;
  pc::FindResult r;
  for (DosError e = dos.FindFirst("C:\\*.*", 0x37, state, r); e == DosError::None;
       e = dos.FindNext(state, r))
    out += r.name + "\t" + r.hostName + "\n";
  return out;
}

// Runs this test program again with only the given test and two more variables; no shell.
int RunSelf(const std::string& filter, const std::string& dir, const std::string& outFile) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kDirVar) + "=" + dir);
  env.push_back(std::string(kOutVar) + "=" + outFile);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe", flag = "--gtest_filter=" + filter;
  char* argv[] = {self.data(), flag.data(), nullptr};
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execve(self.c_str(), argv, envp.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DosAliasesAcrossProcesses, ChildLists) {
  const char* dir = std::getenv(kDirVar);
  const char* out = std::getenv(kOutVar);
  if (!dir || !out) GTEST_SKIP() << "the second process of AgreeWithTheFirst";
  std::ofstream(out, std::ios::binary) << Listing(dir);
}

TEST(DosAliasesAcrossProcesses, AgreeWithTheFirst) {
  dostest::TempTree tree;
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
    ASSERT_EQ(RunSelf("DosAliasesAcrossProcesses.ChildLists", tree / dir, outFile), 0);
    EXPECT_EQ(tree.Read(std::string(dir) + ".out"), mine) << dir;
  }
}

}  // namespace
