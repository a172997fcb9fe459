// pkzip making a new archive in parts, one zip per core, checked against the archive one
// zip run makes of the same files, and by three readers.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "one_run_compare.h"

namespace archtest {
namespace {

using archivers::kExitGood;

constexpr size_t kWantedParts = 4;

// The parts one run makes here: four, or fewer on a smaller machine.
size_t PartsHere() {
  return std::min<size_t>(kWantedParts, std::max(1u, std::thread::hardware_concurrency()));
}

std::string PartsNote(size_t parts) {
  return "Compressing in " + std::to_string(parts) + " parts at once.";
}

// Lines of made-up words, deflating about as well as prose; the same for the same seed.
std::string Text(size_t n, uint32_t seed) {
  std::string out;
  out.reserve(n + 16);
  uint32_t x = seed * 2654435761u + 7;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  while (out.size() < n) {
    const uint32_t r = next();
    const size_t len = 2 + r % 8;
    for (size_t i = 0; i < len; ++i) out.push_back(static_cast<char>('a' + (r >> (4 + i)) % 13));
    out.push_back(next() % 11 == 0 ? '\n' : ' ');
  }
  out.resize(n);
  return out;
}

// The names of every file and directory under `dir`, hidden ones too.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(d);
  }
  return names;
}

// Reads every entry through Python's zipfile, which checks each one's CRC at its end, and
// compares it with the file of that name under `sourceDir`, a piece at a time.
constexpr const char* kPythonCheck = R"(
import os, sys, zipfile
archive, source, password = sys.argv[1], sys.argv[2], sys.argv[3]
with zipfile.ZipFile(archive) as z:
    if password:
        z.setpassword(password.encode())
    for info in z.infolist():
        raw = info.orig_filename.encode('cp437') if not info.flag_bits & 0x800 \
            else info.orig_filename.encode('utf-8')
        with z.open(info) as got, open(os.path.join(source.encode(), raw), 'rb') as want:
            while True:
                a, b = got.read(1 << 20), want.read(1 << 20)
                if a != b:
                    sys.exit('differs: %r' % raw)
                if not a:
                    break
print(len(z.infolist()))
)";

class PkzipInParts : public testing::Test {
 protected:
  void SetUp() override {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: nothing to share";
  }

  Result Pkzip(const std::vector<std::string>& args, size_t cores, int64_t safetyMs = 60000) {
    return PkzipOnCores(src.path(), args, cores, safetyMs);
  }

  // Makes NEW.ZIP in parts and ONE.ZIP in one run from the same command, and checks the
  // first by every reader, against the second, and against the files.
  void CheckAgainstOneRun(std::vector<std::string> switches,
                          const std::vector<std::string>& fileArgs,
                          const std::string& password = {}, bool extractWithUnzip = true,
                          int64_t safetyMs = 60000) {
    if (!password.empty()) switches.push_back("-s" + password);
    auto command = [&](const std::string& archive) {
      std::vector<std::string> args = switches;
      args.push_back(DosPath(out / archive));
      args.insert(args.end(), fileArgs.begin(), fileArgs.end());
      return args;
    };
    const std::set<std::string> sources = Listing(src.path());
    const Result inParts = Pkzip(command("NEW.ZIP"), kWantedParts, safetyMs);
    ASSERT_EQ(inParts.exitCode, kExitGood) << inParts.output;
    EXPECT_NE(inParts.output.find(PartsNote(PartsHere())), std::string::npos) << inParts.output;
    EXPECT_EQ(Listing(out.path()), (std::set<std::string>{"NEW.ZIP"})) << "a temporary file stayed";
    EXPECT_EQ(Listing(src.path()), sources);

    const Result oneRun = Pkzip(command("ONE.ZIP"), 1, safetyMs);
    ASSERT_EQ(oneRun.exitCode, kExitGood) << oneRun.output;
    EXPECT_EQ(oneRun.output.find("parts at once"), std::string::npos) << oneRun.output;
    // The screen reads as the one run's: every file once, in the order of the files.
    EXPECT_EQ(AddingLines(inParts.output), AddingLines(oneRun.output));

    const std::string archive = out / "NEW.ZIP";
    EXPECT_EQ(DetailsApartFromOffsets(archive), DetailsApartFromOffsets(out / "ONE.ZIP"));
    const size_t entries = Entries(archive).size();
    EXPECT_GT(entries, 0u);
    RunOptions slow;
    slow.safetyMs = safetyMs;
    std::vector<std::string> test{"-tqq"};
    if (!password.empty()) test.insert(test.end(), {"-P", password});
    test.push_back(archive);
    const Result tested = RunProgram("unzip", test, slow);
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    const Result tar = RunProgram("bsdtar", {"-tf", archive}, slow);
    EXPECT_EQ(tar.exitCode, 0) << tar.output;
    EXPECT_EQ(static_cast<size_t>(std::count(tar.output.begin(), tar.output.end(), '\n')),
              entries);

    const Result python =
        RunProgram("python3", {"-c", kPythonCheck, archive, src.path(), password}, slow);
    EXPECT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, std::to_string(entries) + "\n");

    if (!extractWithUnzip) return;
    TempDir extracted;
    std::vector<std::string> unzip{"-qq"};
    if (!password.empty()) unzip.insert(unzip.end(), {"-P", password});
    unzip.insert(unzip.end(), {archive, "-d", extracted.path()});
    const Result x = RunProgram("unzip", unzip, slow);
    ASSERT_EQ(x.exitCode, 0) << x.output;
    for (const std::string& name : Entries(archive)) {
      EXPECT_TRUE(ReadFile(extracted / name) == ReadFile(src / name)) << name;
    }
  }

  TempDir src;  // the files, and the current directory of every run
  TempDir out;  // the archives
};

TEST_F(PkzipInParts, TextAndIncompressibleData) {
  for (uint32_t i = 0; i < 24; ++i) {
    WriteFile(src / ("t" + std::to_string(i) + ".txt"), Text(350000 + i * 997, i));
    if (i % 4 == 0) WriteFile(src / ("n" + std::to_string(i) + ".bin"), Noise(400000, i));
  }
  CheckAgainstOneRun({}, {"*.*"});
}

TEST_F(PkzipInParts, OneHugeFileAmongManySmallOnes) {
  for (uint32_t i = 0; i < 60; ++i) {
    WriteFile(src / ("s" + std::to_string(i) + ".txt"), Text(100 + i * 37, i));
  }
  WriteFile(src / "s3huge.txt", Text(10 << 20, 99));
  CheckAgainstOneRun({}, {"*.*"});
}

TEST_F(PkzipInParts, PasswordOnEveryPart) {
  // Repetitive, so that Python's slow decryption has little to get through.
  for (uint32_t i = 0; i < 12; ++i) {
    std::string content;
    while (content.size() < 800000) content += "line " + std::to_string(i) + " of the same\n";
    WriteFile(src / ("p" + std::to_string(i) + ".txt"), content);
  }
  CheckAgainstOneRun({}, {"*.*"}, "Parts4Secret");
}

TEST_F(PkzipInParts, ListFileOfAliasesWithUpdateAndMaximalLevel) {
  auto name = [](uint32_t i) { return "Quarterly Report " + std::to_string(i) + ".text"; };
  for (uint32_t i = 0; i < 14; ++i) WriteFile(src / name(i), Text(700000, i + 40));
  WriteFile(src / "ReadMe.Txt", Text(5000, 3));
  // Aliases once every file is there: a new sibling can change them.
  std::string list;
  for (uint32_t i = 0; i < 14; ++i) list += DosNameOf(src.path(), name(i)) + "\r\n";
  list += "README.TXT\r\n";
  WriteFile(src / "FILES.LST", list);
  CheckAgainstOneRun({"-uex"}, {"@FILES.LST"});
}

TEST_F(PkzipInParts, NamesWithSpacesAndNonAsciiBytes) {
  const std::string names[] = {"with space ", "Gr\xc3\xbc\xc3\x9f" "e ", "caf\xe9 ", "\x81\xfe "};
  for (uint32_t i = 0; i < 16; ++i) {
    WriteFile(src / (names[i % 4] + std::to_string(i) + ".txt"), Text(600000, i + 70));
  }
  CheckAgainstOneRun({}, {"*.*"});
}

TEST_F(PkzipInParts, StoredPathsFromARecursiveMask) {
  MakeDir(src / "docs");
  MakeDir(src / "docs/old notes");
  for (uint32_t i = 0; i < 10; ++i) {
    WriteFile(src / ("docs/d" + std::to_string(i) + ".txt"), Text(500000, i + 90));
    WriteFile(src / ("docs/old notes/o" + std::to_string(i) + ".txt"), Text(400000, i + 95));
  }
  CheckAgainstOneRun({"-rp"}, {"DOCS\\*.*"});
}

// Names that would be two entries of one name in the merged archive: parts must not
// hide what one zip refuses.
TEST_F(PkzipInParts, ANameTwiceIsRefusedAsOneRunRefusesIt) {
  MakeDir(src / "a");
  MakeDir(src / "b");
  for (uint32_t i = 0; i < 8; ++i) {
    WriteFile(src / ("a/f" + std::to_string(i) + ".txt"), Text(700000, i));
    WriteFile(src / ("b/g" + std::to_string(i) + ".txt"), Text(700000, i + 8));
  }
  WriteFile(src / "b/f0.txt", Text(100, 1));  // last, so in another part than a/f0.txt
  const Result r = Pkzip({DosPath(out / "DUP.ZIP"), "A\\*.*", "B\\*.*"}, kWantedParts);
  EXPECT_NE(r.exitCode, kExitGood) << r.output;
  EXPECT_NE(r.output.find(PartsNote(PartsHere())), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("f0.txt"), std::string::npos) << r.output;
  EXPECT_TRUE(Listing(out.path()).empty()) << "no archive, no temporary file";
}

// The process ids of the zips that `parent` runs now.
std::vector<pid_t> ZipChildren(pid_t parent) {
  std::vector<pid_t> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string stat = ReadFile(std::string("/proc/") + e->d_name + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.find("(zip)") == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && state != 'Z') found.push_back(std::atoi(e->d_name));
  }
  ::closedir(proc);
  return found;
}

// Waits (for a few seconds at most) until `parent` runs `count` zips at once.
std::vector<pid_t> WaitForZips(pid_t parent, size_t count) {
  for (int i = 0; i < 2000; ++i) {
    std::vector<pid_t> zips = ZipChildren(parent);
    if (zips.size() >= count) return zips;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return {};
}

class PkzipPartFails : public PkzipInParts {
 protected:
  void SetUp() override {
    PkzipInParts::SetUp();
    if (IsSkipped()) return;
    // Incompressible and at the highest level, so each part runs long enough to be caught.
    for (uint32_t i = 0; i < 8; ++i) {
      WriteFile(src / ("n" + std::to_string(i) + ".bin"), Noise(6 << 20, i));
    }
    sources = Listing(src.path());
  }

  Started StartPkzip() {
    RunOptions o = In(src.path());
    o.extraEnv = {"VELMORE_ZIP_CORES=" + std::to_string(kWantedParts)};
    return Start(Staged("pkzip.exe"), {"-ex", DosPath(out / "NEW.ZIP"), "*.*"}, o);
  }

  std::set<std::string> sources;
};

TEST_F(PkzipPartFails, AKilledPartLeavesNothingAndOneRunMakesTheArchive) {
  Started run = StartPkzip();
  ASSERT_GT(run.pid, 0);
  const std::vector<pid_t> zips = WaitForZips(run.pid, PartsHere());
  ASSERT_EQ(zips.size(), PartsHere());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::kill(zips[1], SIGKILL), 0);
  const Result r = Finish(run);
  EXPECT_EQ(r.exitCode, kExitGood) << r.output;
  EXPECT_NE(r.output.find("was ended by signal 9; zipping again in one run"), std::string::npos)
      << r.output;
  EXPECT_EQ(Listing(out.path()), (std::set<std::string>{"NEW.ZIP"})) << "a temporary file stayed";
  EXPECT_EQ(Listing(src.path()), sources);
  EXPECT_EQ(UnzipTest(out / "NEW.ZIP"), 0);
  EXPECT_EQ(Entries(out / "NEW.ZIP").size(), 8u);
}

TEST_F(PkzipPartFails, KilledPartsAndThenTheOneRunLeaveNoArchiveAndNoTemporaryFile) {
  Started run = StartPkzip();
  ASSERT_GT(run.pid, 0);
  const std::vector<pid_t> zips = WaitForZips(run.pid, PartsHere());
  ASSERT_EQ(zips.size(), PartsHere());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::kill(zips[0], SIGKILL), 0);
  // The one run that follows is stopped the way a user stops zip: it tidies up after itself.
  std::vector<pid_t> single;
  for (int i = 0; i < 5000 && single.empty(); ++i) {
    for (pid_t z : ZipChildren(run.pid)) {
      if (std::find(zips.begin(), zips.end(), z) == zips.end()) single.push_back(z);
    }
    if (single.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(single.size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::kill(single[0], SIGTERM), 0);
  const Result r = Finish(run);
  EXPECT_NE(r.exitCode, kExitGood) << r.output;
  EXPECT_TRUE(Listing(out.path()).empty()) << "no archive, no temporary file";
  EXPECT_EQ(Listing(src.path()), sources);
}

TEST_F(PkzipPartFails, AnInterruptWhileThePartsRunLeavesNothingAndEndsTheRun) {
  Started run = StartPkzip();
  ASSERT_GT(run.pid, 0);
  ASSERT_EQ(WaitForZips(run.pid, PartsHere()).size(), PartsHere());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // As Ctrl+C does: the signal to the whole group, pkzip and its zips alike.
  ASSERT_EQ(::kill(-run.pid, SIGINT), 0);
  const Result r = Finish(run);
  EXPECT_EQ(r.exitCode, -1) << "ended by the signal\n" << r.output;
  EXPECT_EQ(r.output.find("zipping again"), std::string::npos) << r.output;
  EXPECT_TRUE(Listing(out.path()).empty()) << "no archive, no temporary file";
  EXPECT_EQ(Listing(src.path()), sources);
}

// The cases too large for every run: behind the label archivers-large.
class PkzipInPartsLarge : public PkzipInParts {};

TEST_F(PkzipInPartsLarge, SeventyThousandEntriesPastTheSixteenBitCount) {
  const std::string line(127, 'x');
  for (uint32_t i = 0; i < 70000; ++i) {
    WriteFile(src / ("e" + std::to_string(i)), line + std::to_string(i) + "\n");
  }
  CheckAgainstOneRun({}, {"*.*"}, {}, true, 600000);
}

// Sparse files of over 4 GiB in all, stored, so that entries lie past 4 GiB: one of over
// 4 GiB itself in a part of its own, small ones in the last part.
TEST_F(PkzipInPartsLarge, OverFourGibibytesStored) {
  constexpr off_t kGiB = off_t{1} << 30;
  const std::pair<const char*, off_t> big[] = {
      {"b1.bin", kGiB * 14 / 10}, {"b2.bin", kGiB * 14 / 10}, {"b3.bin", kGiB * 14 / 10},
      {"b4.bin", kGiB * 42 / 10}};
  for (const auto& [name, size] : big) {
    const int fd = ::open((src / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ASSERT_EQ(::pwrite(fd, name, 6, size / 2), 6);  // not all zeros
    ::close(fd);
  }
  for (uint32_t i = 0; i < 9; ++i) WriteFile(src / ("c" + std::to_string(i) + ".txt"), Text(900, i));
  // Extracting 8.4 GiB twice over is left to Python's byte-for-byte reading.
  CheckAgainstOneRun({"-e0"}, {"*.*"}, {}, false, 1800000);
}

}  // namespace
}  // namespace archtest
