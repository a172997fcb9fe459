// Names that are not ASCII go into an archive as UTF-8, flagged so that every reader
// shows them as typed, and come out of it byte for byte; a name that is not valid UTF-8
// keeps its bytes, unflagged.
#include <dirent.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "archivers/session/exit_codes.h"
#include "harness.h"

namespace archtest {
namespace {

// Each entry as Python's zipfile reads it: the UTF-8 flag, then the name's bytes in hex
// (as stored: a name without the flag was read as CP437).
constexpr const char* kNames = R"(
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    utf8 = bool(i.flag_bits & 0x800)
    raw = i.filename.encode("utf-8" if utf8 else "cp437")
    print(int(utf8), raw.hex())
)";

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::set<std::string> Listed(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.insert(n);
  }
  ::closedir(d);
  return names;
}

TEST(Utf8Names, CreateAndExtractKeepEveryNamesBytes) {
  const struct {
    std::string name;
    bool flagged;
  } table[] = {
      {"plain.txt", false},
      {"R\xc3\xa9sum\xc3\xa9 2024.txt", true},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt", true},
      {"caf\xe9 latin-1.txt", false},
  };
  TempDir dir;
  MakeDir(dir / "src");
  std::set<std::string> names;
  for (const auto& row : table) {
    WriteFile(dir / ("src/" + row.name), "bytes of " + row.name);
    names.insert(row.name);
  }
  // Whatever locale the user runs in.
  RunOptions o = In(dir / "src");
  o.extraEnv = {"LC_ALL=C", "LANG=C"};
  const Result made = RunProgram(Staged("pkzip.exe"), {"..\\NAMES.ZIP", "*.*"}, o);
  ASSERT_EQ(made.exitCode, archivers::kExitGood) << made.output;

  const Result read = RunProgram("python3", {"-c", kNames, dir / "NAMES.ZIP"}, {});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::set<std::string> stored;
  std::istringstream lines(read.output);
  for (std::string line; std::getline(lines, line);) stored.insert(line);
  std::set<std::string> want;
  for (const auto& row : table) want.insert((row.flagged ? "1 " : "0 ") + Hex(row.name));
  EXPECT_EQ(stored, want);

  o.cwd = dir.path();
  const Result out = RunProgram(Staged("pkunzip.exe"), {"NAMES.ZIP", "OUT"}, o);
  ASSERT_EQ(out.exitCode, archivers::kExitGood) << out.output;
  EXPECT_EQ(Listed(dir / "OUT"), names);
  for (const auto& row : table)
    EXPECT_EQ(ReadFile(dir / ("OUT/" + row.name)), "bytes of " + row.name);
}

}  // namespace
}  // namespace archtest
