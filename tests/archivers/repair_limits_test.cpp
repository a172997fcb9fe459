// pkzipfix within limits: an archive whose entries overlap is refused before any work, what
// zip writes is bounded by the archive's size, and zip's output is limited by lines, so an
// archive of very many entries can still be repaired.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "archivers/session/exit_codes.h"
#include "harness.h"

namespace archtest {
namespace {

using Clock = std::chrono::steady_clock;

// One entry of 100 MB of zeros, deflated, and 1,000 central headers that all point at it:
// "same" gives them its name, "names" a name each, "packed" its name and a compressed size
// one byte off its local header's. Written without the 100 MB ever being on disk.
constexpr const char* kBomb = R"(
import struct, sys, zlib
path, mode = sys.argv[1], sys.argv[2]
size, chunk = 100_000_000, b'\0' * 1_000_000
c = zlib.compressobj(9, zlib.DEFLATED, -15)
packed, crc = b'', 0
for _ in range(size // len(chunk)):
    packed += c.compress(chunk)
    crc = zlib.crc32(chunk, crc)
packed += c.flush()
name = b'bomb.bin'
body = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0x21, crc, len(packed), size,
                   len(name), 0) + name + packed
cd = b''
for i in range(1000):
    nm = b'bomb%04d.bin' % i if mode == 'names' else name
    cp = len(packed) + (mode == 'packed')
    cd += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 0x031E, 20, 0, 8, 0, 0x21, crc, cp, size,
                      len(nm), 0, 0, 0, 0, 0o100644 << 16, 0) + nm
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1000, 1000, len(cd), len(body), 0)
open(path, 'wb').write(body + cd + end)
)";

std::string Tail(const std::string& output) {
  return output.substr(output.size() - std::min<size_t>(output.size(), 2000));
}

std::string Bomb(const TempDir& dir, const std::string& mode) {
  const std::string path = dir / "bomb.zip";
  const Result made = RunProgram("python3", {"-c", kBomb, path, mode}, {});
  EXPECT_EQ(made.exitCode, 0) << made.output;
  return path;
}

// On the code before the limits these ran for minutes; the safety ends them much sooner.
RunOptions Quick(const std::string& cwd) {
  RunOptions o = In(cwd);
  o.safetyMs = 20000;
  return o;
}

TEST(RepairLimits, OverlappingEntriesAreRefusedAtOnceAndLeaveNothing) {
  for (const std::string mode : {"same", "names"}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string bomb = Bomb(dir, mode);
    EXPECT_LT(std::filesystem::file_size(bomb), 160'000u);
    const Clock::time_point start = Clock::now();
    const Result r = RunProgram(Staged("pkzipfix.exe"), {"BOMB.ZIP"}, Quick(dir.path()));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(r.exitCode, archivers::kExitArchiveError) << r.output;
    const std::string second = mode == "same" ? "bomb.bin" : "bomb0001.bin";
    const std::string first = mode == "same" ? "bomb.bin" : "bomb0000.bin";
    EXPECT_NE(r.output.find("BOMB.ZIP is not repaired: its entries 1 (" + first + ") and 2 (" +
                            second + ") overlap"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(DirNames(dir.path()), (std::vector<std::string>{"bomb.zip"}));
  }
}

TEST(RepairLimits, WhatZipWritesIsBoundedByTheArchivesSize) {
  // The sizes disagree, so this is damage rather than overlap: zip -F copies the one entry's
  // data for each of the 1,000 headers until it is stopped, and zip -FF, which goes by the
  // local headers, saves the one entry there is.
  TempDir dir;
  const std::string bomb = Bomb(dir, "packed");
  const uint64_t size = std::filesystem::file_size(bomb);
  const Clock::time_point start = Clock::now();
  const Result r = RunProgram(Staged("pkzipfix.exe"), {"BOMB.ZIP"}, Quick(dir.path()));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(r.exitCode, archivers::kExitWarning) << r.output;
  EXPECT_NE(r.output.find("zip -F wrote more than BOMB.ZIP holds and was stopped."),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("pkfixed.zip written with 1 of the 1000 entries recovered; it passes"),
            std::string::npos)
      << r.output;
  EXPECT_LE(std::filesystem::file_size(dir / "pkfixed.zip"), size);
  EXPECT_EQ(DirNames(dir.path()), (std::vector<std::string>{"bomb.zip", "pkfixed.zip"}));
}

TEST(RepairLimitsLarge, AHealthyArchiveOf70000EntriesIsRepaired) {
  // zip prints a line for each entry, far more bytes than the archive is large.
  TempDir dir;
  const Result made =
      RunProgram("python3",
                 {"-c",
                  "import sys, zipfile\n"
                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                  "    for i in range(70000): z.writestr('d%02d/f%05d' % (i % 100, i), b'x')\n",
                  dir / "many.zip"},
                 {});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  RunOptions o = In(dir.path());
  o.safetyMs = 600000;
  const Result r = RunProgram(Staged("pkzipfix.exe"), {"MANY.ZIP"}, o);
  EXPECT_EQ(r.exitCode, archivers::kExitGood) << Tail(r.output);
  EXPECT_NE(r.output.find("written with all 70000 entries recovered; it passes its test."),
            std::string::npos)
      << Tail(r.output);
  EXPECT_EQ(UnzipTest(dir / "pkfixed.zip"), 0);
  EXPECT_EQ(Entries(dir / "pkfixed.zip").size(), 70000u);
}

}  // namespace
}  // namespace archtest
