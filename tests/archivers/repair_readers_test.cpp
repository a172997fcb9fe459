// What pkzipfix writes is an archive every reader accepts: unzip -t, Python's zipfile
// (every entry read, its check sum compared) and bsdtar. Each recovered entry is the
// original's: its bytes, name and modification time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

constexpr const char* kPassword = "Cut4Repair";
constexpr int64_t kWhen = 1700000001;  // an odd second, which only the Unix time keeps

// Per entry: its name, a digest of its bytes as read, and its DOS date and time. Python
// raises on a bad check sum, so every line is an entry read whole.
constexpr const char* kReadEveryEntry = R"(
import hashlib, sys, zipfile
pwd = sys.argv[2].encode() if len(sys.argv) > 2 else None
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        data = z.read(i, pwd=pwd)
        print(i.filename, hashlib.sha256(data).hexdigest(), "%04d%02d%02d%02d%02d%02d" % i.date_time)
)";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Name -> the modification time zipinfo shows, to the second (from the Unix time field
// where there is one).
std::map<std::string, std::string> Times(const std::string& archive) {
  const Result r = RunProgram("zipinfo", {"-T", "-s", archive}, {});
  std::map<std::string, std::string> times;
  for (const std::string& line : Lines(r.output)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() == 8 && w[0].size() == 10) times[w[7]] = w[6];
  }
  return times;
}

struct Damaged {
  const char* name;
  std::string whole;    // the archive as it was made
  std::string damaged;  // what pkzipfix gets
  std::string password;
  size_t recoverable = 0;  // the entries the damage left whole
};

class RepairReaders : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 9; ++i) {
      const std::string name = "r" + std::to_string(i) + ".bin";
      WriteFile(src / name, Noise(3000, static_cast<uint32_t>(i)));
      SetMtime(src / name, kWhen + 60 * i);
      randomNames.push_back(name);
    }
    for (int i = 1; i <= 6; ++i) {
      std::string text;
      for (int line = 0; line < 400; ++line)
        text += "line " + std::to_string(line) + " of text file " + std::to_string(i) + "\n";
      const std::string name = "t" + std::to_string(i) + ".txt";
      WriteFile(src / name, text);
      SetMtime(src / name, kWhen + 7 * i);
      textNames.push_back(name);
    }
  }

  std::string Make(const std::string& archive, std::vector<std::string> options,
                   const std::vector<std::string>& names) {
    options.push_back(archive);
    options.insert(options.end(), names.begin(), names.end());
    Zip(src.path(), options);
    return ReadFile(src / archive);
  }

  // Halfway into the data of the n-th entry (from 0). A zip64 entry keeps its sizes in
  // its zip64 field: the original size, then the packed one.
  static size_t InEntry(const std::string& b, int n) {
    size_t at = 0;
    for (int k = 0; k <= n; ++k) at = b.find(std::string("PK\x03\x04", 4), k ? at + 1 : 0);
    const size_t extra = at + 30 + Le16(b, at + 26), data = extra + Le16(b, at + 28);
    size_t packed = Le32(b, at + 18);
    for (size_t block = extra; packed == 0xFFFFFFFF && block + 4 <= data;
         block += 4 + Le16(b, block + 2)) {
      if (Le16(b, block) == 1) packed = Le32(b, block + 4 + 8);
    }
    return data + packed / 2;
  }

  TempDir src;
  std::vector<std::string> randomNames, textNames;
};

TEST_F(RepairReaders, EveryReaderAcceptsWhatIsRecovered) {
  std::vector<Damaged> cases;
  {
    const std::string b = Make("stored.zip", {"-q", "-0"}, randomNames);
    cases.push_back({"stored random data cut in an entry", b, b.substr(0, InEntry(b, 5)), "", 5});
  }
  {
    const std::string b = Make("text.zip", {"-q", "-9"}, textNames);
    cases.push_back({"deflated text cut in the central directory", b,
                     b.substr(0, (CentralStart(b) + EndRecord(b)) / 2), "", 6});
  }
  {
    const std::string b = Make("noend.zip", {"-q"}, textNames);
    cases.push_back({"the end record cut off", b, b.substr(0, EndRecord(b)), "", 6});
  }
  {
    Make("sfx.zip", {"-q"}, randomNames);
    std::string exe = ReadFile("/usr/bin/unzipsfx") + ReadFile(src / "sfx.zip");
    WriteFile(src / "sfx.exe", exe);
    Zip(src.path(), {"-q", "-A", "sfx.exe"});
    exe = ReadFile(src / "sfx.exe");
    // Through the directory into the last entry.
    cases.push_back({"a self-extractor with its tail cut", ReadFile(src / "sfx.zip"),
                     exe.substr(0, exe.size() - 2000), "", 8});
    // zip -F then finds no entry where the directory is said to be, and says all is well.
    std::string misplaced = exe;
    Put32(misplaced, EndRecord(misplaced) + 16, Le32(misplaced, EndRecord(misplaced) + 16) ^ 16);
    cases.push_back({"a self-extractor whose directory is misplaced", ReadFile(src / "sfx.zip"),
                     misplaced, "", 9});
  }
  {
    const std::string b = Make("locked.zip", {"-q", "-P", kPassword}, textNames);
    cases.push_back({"an encrypted archive cut", b, b.substr(0, InEntry(b, 4)), kPassword, 4});
  }
  {
    const std::string b = Make("wide.zip", {"-q", "-fz"}, randomNames);
    cases.push_back({"a zip64 archive cut", b, b.substr(0, InEntry(b, 7)), "", 7});
  }

  {
    // Written to a pipe, zip cannot go back to a header: sizes follow each entry's data.
    std::vector<std::string> args = {"-q", "-"};
    args.insert(args.end(), textNames.begin(), textNames.end());
    const std::string b = RunProgram("zip", args, In(src.path())).output;
    ASSERT_NE(Le16(b, 6) & 8, 0);
    cases.push_back({"entries with data descriptors cut", b, b.substr(0, InEntry(b, 3)), "", 3});
  }

  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    WriteFile(work / "whole.zip", c.whole);
    WriteFile(work / "damaged.zip", c.damaged);
    const Result r = RunProgram(Staged("pkzipfix.exe"), {"DAMAGED.ZIP"}, In(work.path()));
    const size_t held = Entries(work / "whole.zip").size();
    EXPECT_EQ(r.exitCode, c.recoverable < held ? archivers::kExitWarning : archivers::kExitGood)
        << r.output;
    const std::string fixed = work / "pkfixed.zip";
    ASSERT_TRUE(Exists(fixed)) << r.output;
    EXPECT_EQ(ReadFile(work / "damaged.zip"), c.damaged);

    EXPECT_EQ(UnzipTest(fixed, c.password), 0) << r.output;
    std::vector<std::string> python = {"-c", kReadEveryEntry, fixed};
    if (!c.password.empty()) python.push_back(c.password);
    const Result read = RunProgram("python3", python, {});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    const Result listed = RunProgram("bsdtar", {"-tf", fixed}, {});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;

    // Each entry read is one of the original's, bytes, name and time alike.
    python[2] = work / "whole.zip";
    const std::vector<std::string> original = Lines(RunProgram("python3", python, {}).output);
    const std::vector<std::string> recovered = Lines(read.output);
    EXPECT_EQ(recovered.size(), c.recoverable) << r.output;
    for (const std::string& line : recovered) {
      EXPECT_NE(std::find(original.begin(), original.end(), line), original.end()) << line;
    }
    EXPECT_EQ(Lines(listed.output).size(), recovered.size()) << listed.output;
    const std::map<std::string, std::string> before = Times(work / "whole.zip");
    const std::map<std::string, std::string> after = Times(fixed);
    EXPECT_EQ(after.size(), recovered.size());
    for (const auto& [name, when] : after) EXPECT_EQ(before.at(name), when) << name;
  }
}

}  // namespace
}  // namespace archtest
