// pkunzip -t in groups on several cores, against the one unzip run of the same archive:
// the same screen and exit code, a damaged entry found in its group, a run killed.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

constexpr const char* kOddNames[] = {"a*b", "a[1]", "q?x", "back\\slash", "plain"};

class PkunzipInGroups : public testing::Test {
 protected:
  void SetUp() override {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: nothing to share";
    // A tree of a few hundred files, enough compressed data to share out, odd names.
    MakeDir(src / "tree");
    for (int d = 0; d < 6; ++d) {
      const std::string sub = "tree/d" + std::to_string(d) + (d == 3 ? "[x]" : "");
      MakeDir(src / sub);
      for (int f = 0; f < 50; ++f) {
        const std::string name = sub + "/" + kOddNames[f % 5] + std::to_string(f);
        WriteFile(src / name, Noise(40000 + 97 * f, static_cast<uint32_t>(d * 100 + f)));
      }
    }
    // Directories with modes and times of their own, which one unzip restores at its end.
    ASSERT_EQ(::chmod((src / "tree/d1").c_str(), 0750), 0);
    for (int d = 0; d < 6; ++d)
      SetMtime(src / ("tree/d" + std::to_string(d) + (d == 3 ? "[x]" : "")), 1500000000 + d);
    SetMtime(src / "tree", 1400000000);
    ASSERT_EQ(RunProgram("zip", {"-qr", archive(), "tree"}, In(src.path())).exitCode, 0);
    // unzip, through a script that logs each run and kills the one told to.
    MakeDir(tools / "bin");
    WriteFile(tools / "bin/unzip", "#!/bin/sh\necho run >> " + tools / "runs" +
                                       "\ncase \"$*\" in *" + "d4/*" + ") [ -e " + tools / "kill" +
                                       " ] && kill -KILL $$;; esac\n[ -e " + tools / "slow" +
                                       " ] && echo $$ >> " + tools / "pids" +
                                       " && exec sleep 60\nexec /usr/bin/unzip \"$@\"\n");
    ::chmod((tools / "bin/unzip").c_str(), 0755);
  }
  std::string archive() const { return src / "MANY.ZIP"; }

  Result Extract(size_t cores, const std::vector<std::string>& switches, const std::string& into) {
    ::unlink((tools / "runs").c_str());
    RunOptions o = In(src.path());
    o.extraEnv = {"VELMORE_ZIP_CORES=" + std::to_string(cores),
                  "PATH=" + tools / "bin" + ":/usr/bin:/bin"};
    std::vector<std::string> args = switches;
    args.insert(args.end(), {"MANY.ZIP", into});
    return RunProgram(Staged("pkunzip.exe"), args, o);
  }

  Result Test(size_t cores) {
    ::unlink((tools / "runs").c_str());
    RunOptions o = In(src.path());
    o.extraEnv = {"VELMORE_ZIP_CORES=" + std::to_string(cores),
                  "PATH=" + tools / "bin" + ":/usr/bin:/bin"};
    return RunProgram(Staged("pkunzip.exe"), {"-t", "MANY.ZIP"}, o);
  }
  size_t Runs() {
    std::ifstream in(tools / "runs");
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }

  TempDir src;
  TempDir tools;
};

TEST_F(PkunzipInGroups, ReadsAsOneRunWhetherSoundOrDamaged) {
  const Result one = Test(1);
  ASSERT_EQ(Runs(), 1u);
  const Result four = Test(4);
  EXPECT_EQ(Runs(), 4u);
  EXPECT_EQ(four.exitCode, archivers::kExitGood) << four.output;
  EXPECT_EQ(four.output, one.output);
  EXPECT_NE(four.output.find("No errors detected in compressed data of"), std::string::npos);

  // One entry's data spoilt in the middle of the archive: its group finds it.
  std::string bytes = ReadFile(archive());
  const size_t at = bytes.find("tree/d2/q?x17");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 200] = static_cast<char>(bytes[at + 200] ^ 0x55);
  WriteFile(archive(), bytes);
  const Result damagedOne = Test(1);
  const Result damagedFour = Test(4);
  EXPECT_EQ(Runs(), 4u);
  EXPECT_NE(damagedOne.exitCode, archivers::kExitGood);
  EXPECT_EQ(damagedFour.exitCode, damagedOne.exitCode);
  EXPECT_EQ(damagedFour.output, damagedOne.output);
  EXPECT_NE(damagedFour.output.find("At least one error was detected in"), std::string::npos);
}

TEST_F(PkunzipInGroups, AKilledRunEndsTheOthersAndFails) {
  WriteFile(tools / "kill", "");
  const Result r = Test(4);
  EXPECT_EQ(r.exitCode, archivers::kExitFailed) << r.output;
  EXPECT_NE(r.output.find("ended by signal 9"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("No errors detected"), std::string::npos) << r.output;
  // Every run was reaped before pkunzip ended: none is left with the archive open.
  DIR* proc = ::opendir("/proc");
  ASSERT_NE(proc, nullptr);
  while (const dirent* e = ::readdir(proc)) {
    const std::string cmdline = ReadFile("/proc/" + std::string(e->d_name) + "/cmdline");
    EXPECT_EQ(cmdline.find(archive()), std::string::npos) << cmdline;
  }
  ::closedir(proc);
}

TEST_F(PkunzipInGroups, CtrlCEndsEveryRunAndThenUs) {
  WriteFile(tools / "slow", "");
  RunOptions o = In(src.path());
  o.extraEnv = {"VELMORE_ZIP_CORES=4", "PATH=" + tools / "bin" + ":/usr/bin:/bin"};
  Started run = Start(Staged("pkunzip.exe"), {"-t", "MANY.ZIP"}, o);
  // Every run is waiting when the key comes.
  for (int i = 0; i < 500 && Runs() < 4; ++i) ::usleep(10000);
  ASSERT_EQ(Runs(), 4u);
  ::usleep(100000);
  ::kill(run.pid, SIGINT);
  const Result r = Finish(run, {}, 10000);
  EXPECT_EQ(r.exitCode, -1) << "pkunzip did not end by the signal: " << r.output;
  std::ifstream pids(tools / "pids");
  size_t count = 0;
  for (std::string pid; std::getline(pids, pid); ++count) {
    const std::string cmdline = ReadFile("/proc/" + pid + "/cmdline");
    EXPECT_EQ(cmdline.find("sleep"), std::string::npos) << "run " << pid << " is still going";
  }
  EXPECT_EQ(count, 4u);
}

// Every file and directory under `dir` but itself, with its type, mode, times and size,
// a file with a digest of its content; a directory without its times when `dirTimes` is
// false (they are the moment of the last write into it).
std::string Tree(const std::string& dir, bool dirTimes = true) {
  const Result r =
      RunProgram("find", {".", "-mindepth", "1", "-printf", "%p %y %m %s %T@ %A@\\n"}, In(dir));
  std::vector<std::string> lines;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    const bool file = line.find(" f ") != std::string::npos;
    if (!file && !dirTimes) line = line.substr(0, line.rfind(' ', line.rfind(' ') - 1));
    if (file) {
      const std::string path = dir + "/" + line.substr(0, line.find(' '));
      line += " " + std::to_string(std::hash<std::string>{}(ReadFile(path)));
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST_F(PkunzipInGroups, ExtractsTheTreeOneRunMakesWithItsScreen) {
  const Result one = Extract(1, {"-d"}, "ONE");
  ASSERT_EQ(one.exitCode, archivers::kExitGood) << one.output;
  ASSERT_EQ(Runs(), 1u);
  const Result four = Extract(4, {"-d"}, "FOUR");
  ASSERT_EQ(four.exitCode, archivers::kExitGood) << four.output;
  EXPECT_EQ(Runs(), 5u) << "four groups and the directories' attributes";
  EXPECT_EQ(four.output, one.output);
  EXPECT_NE(one.output.find("   creating: tree/d3[x]/\n"), std::string::npos) << one.output;
  const std::string tree = Tree(src / "ONE");
  EXPECT_NE(tree.find("./tree/d1 d 750 4096 1500000001."), std::string::npos) << tree;
  EXPECT_EQ(Tree(src / "FOUR"), tree);

  // Over part of the tree with -o: replaced without a question, as one run replaces them.
  for (const char* into : {"ONE", "FOUR"}) {
    ASSERT_EQ(::system(("rm -rf '" + src / into + "/tree/d2' && echo mine > '" + src / into +
                        "/tree/d0/plain4'")
                           .c_str()),
              0);
  }
  const Result oneAgain = Extract(1, {"-d", "-o"}, "ONE");
  const Result fourAgain = Extract(4, {"-d", "-o"}, "FOUR");
  EXPECT_EQ(Runs(), 5u);
  EXPECT_EQ(fourAgain.exitCode, oneAgain.exitCode);
  EXPECT_EQ(fourAgain.output, oneAgain.output);
  EXPECT_EQ(Tree(src / "FOUR", false), Tree(src / "ONE", false));
}

TEST_F(PkunzipInGroups, ModesFollowTheUmaskAsInOneRun) {
  const mode_t before = ::umask(027);
  const Result one = Extract(1, {"-d"}, "ONE");
  const Result four = Extract(4, {"-d"}, "FOUR");
  ::umask(before);
  ASSERT_EQ(four.exitCode, archivers::kExitGood) << four.output;
  EXPECT_EQ(Runs(), 5u);
  EXPECT_EQ(four.output, one.output);
  const std::string tree = Tree(src / "ONE");
  EXPECT_NE(tree.find("./tree/d0/plain4 f 640 "), std::string::npos) << tree;
  EXPECT_NE(tree.find("./tree/d0 d 750 "), std::string::npos) << tree;
  EXPECT_EQ(Tree(src / "FOUR"), tree);
}

TEST_F(PkunzipInGroups, EntriesTheGuardHoldsBackRunOnce) {
  // A folder of the target that is a link out of it: what would go through it is held back.
  TempDir outside;
  MakeDir(src / "OUT");
  MakeDir(src / "OUT/tree");
  ASSERT_EQ(::symlink(outside.path().c_str(), (src / "OUT/tree/d2").c_str()), 0);
  const Result r = Extract(4, {"-d"}, "OUT");
  EXPECT_EQ(Runs(), 1u) << r.output;
  EXPECT_EQ(r.exitCode, archivers::kExitWarning) << r.output;
  EXPECT_EQ(Tree(outside.path()), "");
  EXPECT_TRUE(Exists(src / "OUT/tree/d0/plain4"));
}

TEST_F(PkunzipInGroups, APasswordReachesEveryGroup) {
  ASSERT_EQ(RunProgram("zip", {"-qr", "-P", "pw", "LOCKED.ZIP", "tree"}, In(src.path())).exitCode,
            0);
  ASSERT_EQ(::rename((src / "LOCKED.ZIP").c_str(), archive().c_str()), 0);
  const Result one = Extract(1, {"-d", "-spw"}, "ONE");
  ASSERT_EQ(one.exitCode, archivers::kExitGood) << one.output;
  const Result four = Extract(4, {"-d", "-spw"}, "FOUR");
  ASSERT_EQ(four.exitCode, archivers::kExitGood) << four.output;
  EXPECT_EQ(Runs(), 5u);
  EXPECT_EQ(four.output, one.output);
  EXPECT_EQ(Tree(src / "FOUR"), Tree(src / "ONE"));
}

TEST_F(PkunzipInGroups, ExtractionThatCouldAskOrFlattensRunsOnce) {
  ASSERT_EQ(Extract(4, {"-d"}, "OUT").exitCode, archivers::kExitGood);
  const struct {
    const char* what;
    std::vector<std::string> switches;
  } cases[] = {
      {"files already there, without -o", {"-d"}},
      {"only newer ones, -n", {"-d", "-n"}},
      {"flattened", {}},
  };
  for (const auto& c : cases) {
    Extract(4, c.switches, "OUT");
    EXPECT_EQ(Runs(), 1u) << c.what;
  }
}

TEST_F(PkunzipInGroups, SmallArchivesAndEncryptedOnesWithoutAPasswordRunOnce) {
  ASSERT_EQ(RunProgram("zip", {"-q", "SMALL.ZIP", "tree/d0/plain4"}, In(src.path())).exitCode, 0);
  RunOptions o = In(src.path());
  o.extraEnv = {"VELMORE_ZIP_CORES=4", "PATH=" + tools / "bin" + ":/usr/bin:/bin"};
  EXPECT_EQ(RunProgram(Staged("pkunzip.exe"), {"-t", "SMALL.ZIP"}, o).exitCode, 0);
  EXPECT_EQ(Runs(), 1u);
  ::unlink((tools / "runs").c_str());
  ASSERT_EQ(RunProgram("zip", {"-qr", "-P", "pw", "LOCKED.ZIP", "tree"}, In(src.path())).exitCode,
            0);
  // A test without the password is refused before any unzip; an extraction runs once.
  const Result refused = RunProgram(Staged("pkunzip.exe"), {"-t", "LOCKED.ZIP"}, o);
  EXPECT_NE(refused.output.find("needs a password to be tested"), std::string::npos)
      << refused.output;
  EXPECT_EQ(Runs(), 0u);
  RunProgram(Staged("pkunzip.exe"), {"-d", "LOCKED.ZIP", "OUT"}, o);
  EXPECT_EQ(Runs(), 1u);
  ::unlink((tools / "runs").c_str());
  const Result withPassword = RunProgram(Staged("pkunzip.exe"), {"-t", "-spw", "LOCKED.ZIP"}, o);
  EXPECT_EQ(withPassword.exitCode, 0) << withPassword.output;
  EXPECT_EQ(Runs(), 4u);
}

}  // namespace
}  // namespace archtest
