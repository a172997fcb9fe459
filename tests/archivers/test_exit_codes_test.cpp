// pkunzip -t against real unzip on damaged, encrypted and zip64 archives: the exit code
// for each, as one table.
#include <gtest/gtest.h>

#include <functional>

#include "archivers/session/exit_codes.h"
#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::kExitArchiveError;
using archivers::kExitGood;
using archivers::kExitNoFiles;
using archivers::kExitNotFound;
using archivers::kExitUnexpectedEnd;
using archivers::kExitWarning;

// The archives every case starts from, made once.
class Archives {
 public:
  // Entries keep the order of the command line, so a.txt leads stored.zip and the cases that patch
  // the first entry hit it. The files must exist before the first Zip call.
  Archives() {
    WriteFile(dir / "a.txt", "a small text that zip stores as it is\n");
    WriteFile(dir / "big.bin", Noise(200000, 1));
    WriteFile(dir / "c.txt", std::string(5000, 'c'));
    Zip(dir.path(), {"-q", "plain.zip", "big.bin", "a.txt", "c.txt"});
    Zip(dir.path(), {"-q", "-0", "stored.zip", "a.txt", "c.txt"});
    Zip(dir.path(), {"-q", "-P", "right", "secret.zip", "a.txt", "c.txt"});
    // -fz forces zip64 structures on files far below the 4 GiB where zip would need them.
    Zip(dir.path(), {"-q", "-fz", "wide.zip", "big.bin", "a.txt"});
  }
  // Reads the file again on each call, so a case can patch the bytes it gets without spoiling the
  // archive for the next one.
  std::string Bytes(const char* name) const { return ReadFile(dir / name); }
  TempDir dir;
};

struct Case {
  const char* name;
  // Makes the archive to test in `dir` from the base archives; returns its DOS name.
  std::function<std::string(const Archives&, const std::string& dir)> make;
  const char* password;  // nullptr: no -s switch
  int want;
};

// Returns the bare name, not the path, because the program runs inside `dir` and takes that name
// as its argument.
std::string Write(const std::string& dir, const char* name, const std::string& bytes) {
  WriteFile(dir + "/" + name, bytes);
  return name;
}

// The rows hold functions, so nothing is written until the test calls make. Rows can share a file
// name, as the SECRET.ZIP ones do, because each runs in its own directory.
const Case kCases[] = {
    {"good",
     [](const Archives& a, const std::string& d) {
       return Write(d, "GOOD.ZIP", a.Bytes("plain.zip"));
     },
     nullptr, kExitGood},
    {"missing", [](const Archives&, const std::string&) { return std::string("ABSENT.ZIP"); },
     nullptr, kExitNotFound},
    {"cut in the data",
     [](const Archives& a, const std::string& d) {
       const std::string b = a.Bytes("plain.zip");
       return Write(d, "CUTDATA.ZIP", b.substr(0, CentralStart(b) / 2));
     },
     nullptr, kExitUnexpectedEnd},
    {"cut in the central directory",
     [](const Archives& a, const std::string& d) {
       const std::string b = a.Bytes("plain.zip");
       // Halfway between the two offsets: with the directory at 1000 and the end record at 1200,
       // the file stops at 1100, its entry data whole but its end record gone.
       return Write(d, "CUTDIR.ZIP", b.substr(0, (CentralStart(b) + EndRecord(b)) / 2));
     },
     nullptr, kExitUnexpectedEnd},
    {"cut in the end record",
     [](const Archives& a, const std::string& d) {
       const std::string b = a.Bytes("plain.zip");
       // Ten of the record's 22 bytes stay: the signature, the disk numbers and one entry count.
       // The directory's size and offset are lost.
       return Write(d, "CUTEND.ZIP", b.substr(0, EndRecord(b) + 10));
     },
     nullptr, kExitUnexpectedEnd},
    {"not an archive",
     [](const Archives&, const std::string& d) {
       return Write(d, "TEXT.ZIP", std::string(3000, 't'));
     },
     nullptr, kExitArchiveError},
    {"empty file", [](const Archives&, const std::string& d) { return Write(d, "EMPTY.ZIP", ""); },
     nullptr, kExitArchiveError},
    {"archive without entries",
     [](const Archives&, const std::string& d) {
       // The signature and 18 zero bytes make the shortest end record, 22 bytes, with no entries,
       // no directory and no comment.
       return Write(d, "NONE.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
     },
     nullptr, kExitNoFiles},
    {"one CRC flip",
     [](const Archives& a, const std::string& d) {
       std::string b = a.Bytes("stored.zip");
       // The data is stored, so this turns the "m" of "a small" (0x6d) into "l" (0x6c). Lengths
       // and offsets still hold; only the check sum disagrees.
       b[FirstData(b) + 3] ^= 0x01;
       return Write(d, "CRC.ZIP", b);
     },
     nullptr, kExitWarning},
    {"a method unzip lacks",
     [](const Archives& a, const std::string& d) {
       // LZMA named in both headers of the first entry; the second tests clean.
       std::string b = a.Bytes("stored.zip");
       Put16(b, 8, 14);
       // The method is at 10 here but at 8 in the local header, because a central record has an
       // extra two-byte version field before it.
       Put16(b, CentralStart(b) + 10, 14);
       return Write(d, "LZMA.ZIP", b);
     },
     nullptr, kExitWarning},
    {"bytes after the end record, which every reader skips",
     [](const Archives& a, const std::string& d) {
       return Write(d, "TRAIL.ZIP", a.Bytes("plain.zip") + std::string(300, 'j'));
     },
     nullptr, kExitGood},
    {"encrypted, right password",
     [](const Archives& a, const std::string& d) {
       return Write(d, "SECRET.ZIP", a.Bytes("secret.zip"));
     },
     "right", kExitGood},
    {"encrypted, wrong password",
     [](const Archives& a, const std::string& d) {
       return Write(d, "SECRET.ZIP", a.Bytes("secret.zip"));
     },
     "wrong", kExitWarning},
    {"encrypted, no password",
     [](const Archives& a, const std::string& d) {
       return Write(d, "SECRET.ZIP", a.Bytes("secret.zip"));
     },
     nullptr, kExitWarning},
    {"zip64",
     [](const Archives& a, const std::string& d) {
       return Write(d, "WIDE.ZIP", a.Bytes("wide.zip"));
     },
     nullptr, kExitGood},
    {"zip64 cut in the data",
     [](const Archives& a, const std::string& d) {
       const std::string b = a.Bytes("wide.zip");
       return Write(d, "WIDECUT.ZIP", b.substr(0, CentralStart(b) / 2));
     },
     nullptr, kExitUnexpectedEnd},
    {"overlapping entries",
     [](const Archives& a, const std::string& d) {
       // Every directory record twice: two entries share their data.
       const std::string b = a.Bytes("stored.zip");
       const size_t dir = CentralStart(b), end = EndRecord(b);
       const std::string records = b.substr(dir, end - dir);
       std::string tail = b.substr(end);
       // Fields 8 and 10 both count entries, on this disk and in total, so each goes from 2 to 4;
       // field 12 is the directory's size in bytes.
       Put16(tail, 8, static_cast<uint16_t>(Le16(tail, 8) * 2));
       Put16(tail, 10, static_cast<uint16_t>(Le16(tail, 10) * 2));
       Put32(tail, 12, static_cast<uint32_t>(records.size() * 2));
       // The second copy goes behind the first, so the directory still starts at `dir` and the
       // offset recorded in the tail needs no change.
       return Write(d, "TWICE.ZIP", b.substr(0, end) + records + tail);
     },
     nullptr, kExitArchiveError},
};

TEST(PkunzipTest, ExitCodeForEachKindOfArchive) {
  const Archives archives;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    const std::string name = c.make(archives, work.path());
    std::vector<std::string> args{"-t"};
    // The password is joined to its switch, as in -sright.
    if (c.password) args.push_back(std::string("-s") + c.password);
    args.push_back(name);
    const Result r = RunProgram(Staged("pkunzip.exe"), args, In(work.path()));
    EXPECT_EQ(r.exitCode, c.want) << r.output;
  }
}

// On the program's pseudo-terminal unzip could ask for the missing password there and
// wait for ever; the test must end by itself instead.
TEST(PkunzipTest, MissingPasswordOnATerminalDoesNotWait) {
  const Archives archives;
  TempDir work;
  WriteFile(work / "SECRET.ZIP", archives.Bytes("secret.zip"));
  // The empty list scripts no replies, so a prompt would go unanswered.
  const Result r = RunInPty(Staged("pkunzip.exe"), {"-t", "SECRET.ZIP"}, work.path(), {});
  EXPECT_EQ(r.exitCode, kExitWarning) << r.output;
}

}  // namespace
}  // namespace archtest
