// Archives of the kinds other zip programs write, and damage of the kinds found on real
// disks, through pkzipfix and pkunzip -t. A repair keeps every entry that was whole as it
// was (a link stays a link, a FAT host's names and attributes stay theirs), and the test's
// verdict is the archive's, not the count of notes unzip printed.
#include <gtest/gtest.h>

#include <sstream>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

constexpr int64_t kWhen = 1700000001;

// Archives no Info-ZIP run on Linux writes: entries from a FAT host (a read-only file,
// names with "\" and CP437 letters). Python writes every non-ASCII name as UTF-8, so the
// CP437 name goes in as ASCII of the same length and its bytes are put in afterwards.
constexpr const char* kFatArchives = R"(
import sys, zipfile
out = sys.argv[1]
def fat(name, data, attr=0x20):
    i = zipfile.ZipInfo(name, (2021, 3, 4, 5, 6, 8))
    i.create_system = 0
    i.external_attr = attr
    i.compress_type = zipfile.ZIP_DEFLATED
    return i, data
def write(path, entries):
    with zipfile.ZipFile(path, "w") as z:
        for i, data in entries:
            z.writestr(i, data)
write(out + "/readonly.zip", [fat("locked.txt", b"do not change me\n" * 40, 0x21),
                               fat("open.txt", b"change me\n" * 40)])
write(out + "/backslash.zip", [fat("top\\mid\\leaf.txt", b"deep\n" * 50),
                                fat("top\\side.txt", b"side\n" * 50)])
write(out + "/cp437.zip", [fat("filename_with_XoX.txt", b"letters\n" * 30),
                            fat("plain.txt", b"plain\n" * 30)])
b = open(out + "/cp437.zip", "rb").read()
b = b.replace(b"filename_with_XoX.txt", b"filename_with_\x91o\x86.txt")
open(out + "/cp437.zip", "wb").write(b)
)";

// Name, then what each entry holds: its bytes' digest, or "BAD" when reading it fails.
constexpr const char* kReadEach = R"(
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        try:
            print(i.filename, hashlib.sha256(z.read(i)).hexdigest())
        except Exception:
            print(i.filename, "BAD")
)";

// Every path under a directory with what it is, its mode and its time: the tree as a user
// sees it after extracting.
constexpr const char* kTree = R"(
import hashlib, os, stat, sys
root = sys.argv[1]
for d, dirs, files in sorted(os.walk(root)):
    dirs.sort()
    for n in sorted(dirs + files):
        p = os.path.join(d, n)
        st = os.lstat(p)
        rel = os.path.relpath(p, root).encode("utf-8", "surrogateescape").hex()
        if stat.S_ISLNK(st.st_mode):
            print(rel, "link", os.readlink(p))
        elif stat.S_ISDIR(st.st_mode):
            print(rel, "dir", oct(st.st_mode & 0o7777))
        else:
            print(rel, hashlib.sha256(open(p, "rb").read()).hexdigest(), oct(st.st_mode & 0o7777),
                  int(st.st_mtime))
)";

// The fields of each central header that say what the entry is and who made it.
constexpr const char* kHeaderFields = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.orig_filename.encode("cp437", "replace").hex() if i.flag_bits & 0x800 == 0 else i.filename,
              i.create_system, i.create_version, i.extract_version, hex(i.flag_bits),
              hex(i.external_attr), i.internal_attr, i.comment.hex(), i.extra.hex())
)";

std::string Tree(const std::string& archive, const std::string& into) {
  MakeDir(into);
  RunOptions o = In(into);
  o.extraEnv = {"LC_ALL=C.UTF-8"};
  RunProgram("unzip", {"-qq", "-o", archive}, o);
  const Result r = RunProgram("python3", {"-c", kTree, into}, {});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

enum class Kept { Everything, Damaged };

struct WildCase {
  std::string name;
  std::string bytes;
  int repairCode;
  std::string repairSays;  // a piece of the repair's last line
  int testCode;
  std::string testSays;  // a piece of the test's output
  Kept kept;
  std::string damaged;  // the entry read as bad after the repair
  // What the repair extracts to, when not the damaged archive itself: the archive before
  // the damage, for damage no reader gets past.
  std::string reference = {};
};

class WildArchives : public testing::Test {
 protected:
  void SetUp() override {
    MakeDir(src / "docs");
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + " of the first text\n";
    WriteFile(src / "docs/first.txt", text);
    WriteFile(src / "noise.bin", Noise(5000, 7));
    WriteFile(src / "docs/second.txt", text + text);
    for (const char* f : {"docs/first.txt", "noise.bin", "docs/second.txt"})
      SetMtime(src / f, kWhen);
    ASSERT_EQ(::symlink("docs/first.txt", (src / "link").c_str()), 0);
    Zip(src.path(), {"-qry", "links.zip", "docs", "noise.bin", "link"});
    Zip(src.path(), {"-qry", "link-first.zip", "link", "docs", "noise.bin"});
    Zip(src.path(), {"-qr", "plain.zip", "docs", "noise.bin"});
    Zip(src.path(), {"-qr", "-fz", "wide.zip", "docs", "noise.bin"});
    const Result fat = RunProgram("python3", {"-c", kFatArchives, src.path()}, {});
    ASSERT_EQ(fat.exitCode, 0) << fat.output;
    const Result piped = RunProgram("zip", {"-qr", "-", "noise.bin", "docs"}, In(src.path()));
    ASSERT_EQ(piped.exitCode, 0);
    descriptors = piped.output;
    ASSERT_NE(Le16(descriptors, 6) & 8, 0);
  }

  std::string Bytes(const char* name) const { return ReadFile(src / name); }

  std::vector<WildCase> Cases() const {
    using archivers::kExitArchiveError;
    using archivers::kExitGood;
    using archivers::kExitUnexpectedEnd;
    using archivers::kExitWarning;
    const std::string all = "with all ";
    std::vector<WildCase> cases = {
        {"a symlink entry", Bytes("links.zip"), kExitGood, all, kExitGood, "", Kept::Everything,
         ""},
        {"a read-only entry from a FAT host", Bytes("readonly.zip"), kExitGood, all, kExitGood, "",
         Kept::Everything, ""},
        {"backslash names from a FAT host", Bytes("backslash.zip"), kExitGood, all, kExitGood, "",
         Kept::Everything, ""},
        {"CP437 names from a FAT host", Bytes("cp437.zip"), kExitGood, all, kExitGood, "",
         Kept::Everything, ""},
        {"zip64", Bytes("wide.zip"), kExitGood, all, kExitGood, "", Kept::Everything, ""},
        {"data descriptors", descriptors, kExitGood, all, kExitGood, "", Kept::Everything, ""},
    };
    {
      std::string b = Bytes("links.zip");
      const std::string comment = "a comment that the cut goes through, some way along";
      Put16(b, EndRecord(b) + 20, static_cast<uint16_t>(comment.size()));
      b += comment;
      cases.push_back({"cut inside its comment", b.substr(0, b.size() - 20), kExitGood, all,
                       kExitUnexpectedEnd, "comment", Kept::Everything, ""});
    }
    {
      const std::string b = Bytes("plain.zip");
      // Without a central header a link or a mode is not known: there are none here.
      cases.push_back({"cut right after its last entry", b.substr(0, CentralStart(b)), kExitGood,
                       "with 4 entries", kExitUnexpectedEnd, "", Kept::Everything, "", b});
    }
    {
      // The headers before the cut still say which entry is a link.
      const std::string b = Bytes("link-first.zip");
      cases.push_back({"cut right after its central directory", b.substr(0, EndRecord(b)),
                       kExitGood, "with 5 entries", kExitUnexpectedEnd, "", Kept::Everything, "",
                       b});
      const size_t second = CentralStart(b) + 46 + Le16(b, CentralStart(b) + 28) +
                            Le16(b, CentralStart(b) + 30) + Le16(b, CentralStart(b) + 32);
      cases.push_back({"cut inside its central directory", b.substr(0, second + 20), kExitGood,
                       "with 5 entries", kExitUnexpectedEnd, "", Kept::Everything, "", b});
    }
    {
      // Deflated text overwritten in the middle of the second file's data.
      std::string b = Bytes("plain.zip");
      const size_t at = b.find("docs/second.txt") + 15 + 400;
      EXPECT_LT(at, CentralStart(b));
      b.replace(at, 8, "garbage!");
      cases.push_back({"one entry's data overwritten", b, kExitWarning,
                       "3 of 4 entries recovered whole; damaged: docs/second.txt", kExitWarning, "",
                       Kept::Damaged, "docs/second.txt"});
    }
    {
      std::string stub;
      for (int i = 0; i < 40; ++i) stub += "#!/bin/sh\necho not really a program\n";
      cases.push_back({"a prefix before the first entry", stub + Bytes("links.zip"), kExitGood, all,
                       kExitGood, "", Kept::Everything, ""});
    }
    {
      std::string b = Bytes("links.zip");
      Put32(b, EndRecord(b) + 12, Le32(b, EndRecord(b) + 12) + 7);
      cases.push_back({"a central directory with a wrong recorded size", b, kExitGood, all,
                       kExitArchiveError, "central directory", Kept::Everything, "",
                       Bytes("links.zip")});
    }
    return cases;
  }

  TempDir src;
  std::string descriptors;
};

TEST_F(WildArchives, RepairKeepsWhatWasWholeAndTestSaysWhatTheArchiveIs) {
  for (const WildCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir work;
    WriteFile(work / "WILD.ZIP", c.bytes);

    const Result test = RunProgram(Staged("pkunzip.exe"), {"-t", "WILD.ZIP"}, In(work.path()));
    EXPECT_EQ(test.exitCode, c.testCode) << test.output;
    EXPECT_NE(test.output.find(c.testSays), std::string::npos) << test.output;

    const Result fix = RunProgram(Staged("pkzipfix.exe"), {"WILD.ZIP"}, In(work.path()));
    EXPECT_EQ(fix.exitCode, c.repairCode) << fix.output;
    EXPECT_NE(fix.output.find(c.repairSays), std::string::npos) << fix.output;
    EXPECT_EQ(ReadFile(work / "WILD.ZIP"), c.bytes);
    const std::string fixed = work / "pkfixed.zip";
    ASSERT_TRUE(Exists(fixed)) << fix.output;

    // Every reader takes the repaired archive, and only the damaged entry reads as bad.
    EXPECT_EQ(UnzipTest(fixed) == 0, c.kept != Kept::Damaged);
    const Result read = RunProgram("python3", {"-c", kReadEach, fixed}, {});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    for (const std::string& line : Lines(read.output)) {
      const bool bad = line.size() > 4 && line.substr(line.size() - 4) == " BAD";
      EXPECT_EQ(bad, line == c.damaged + " BAD") << line;
    }
    const Result listed = RunProgram("bsdtar", {"-tf", fixed}, {});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_EQ(Lines(listed.output).size(), Lines(read.output).size()) << listed.output;

    // A whole entry extracts from the repair as it did from the original.
    if (c.kept == Kept::Damaged) continue;
    WriteFile(work / "original.zip", c.reference.empty() ? c.bytes : c.reference);
    const std::string before = Tree(work / "original.zip", work / "before");
    const std::string after = Tree(fixed, work / "after");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
  }
}

TEST_F(WildArchives, RepairOfAnIntactArchiveKeepsEveryHeader) {
  for (const char* name : {"links.zip", "readonly.zip", "backslash.zip", "cp437.zip"}) {
    SCOPED_TRACE(name);
    TempDir work;
    WriteFile(work / "WHOLE.ZIP", Bytes(name));
    const Result fix = RunProgram(Staged("pkzipfix.exe"), {"WHOLE.ZIP"}, In(work.path()));
    ASSERT_EQ(fix.exitCode, archivers::kExitGood) << fix.output;
    const auto fields = [](const std::string& archive) {
      const Result r = RunProgram("python3", {"-c", kHeaderFields, archive}, {});
      EXPECT_EQ(r.exitCode, 0) << r.output;
      return r.output;
    };
    EXPECT_EQ(fields(work / "pkfixed.zip"), fields(work / "WHOLE.ZIP"));
    // zipinfo's words for the host, the attributes and the flags of each entry.
    const auto described = [](const std::string& archive) {
      std::string kept;
      for (const std::string& line : Lines(RunProgram("zipinfo", {"-v", archive}, {}).output)) {
        for (const char* key :
             {"operating system of origin", "file attributes", "extended local header",
              "file security status", "Central directory entry"}) {
          if (line.find(key) != std::string::npos) kept += line + "\n";
        }
      }
      return kept;
    };
    const std::string original = described(work / "WHOLE.ZIP");
    EXPECT_NE(original.find("file attributes"), std::string::npos);
    EXPECT_EQ(described(work / "pkfixed.zip"), original);
  }
}

}  // namespace
}  // namespace archtest
