// The strict reading of an archive and the mend of a central directory, on archives made
// by zip and then damaged the way zip -FF leaves them.
#include "archivers/repair/zip_mend.h"

#include <gtest/gtest.h>

#include "archivers/archive_reads.h"
#include "harness.h"
#include "host/posix_files.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::CheckArchive;

constexpr uint32_t kUmask = 027;

// Where central header k (from 0) starts.
size_t Central(const std::string& b, int k) {
  size_t at = CentralStart(b);
  for (int i = 0; i < k; ++i) at += 46 + Le16(b, at + 28) + Le16(b, at + 30) + Le16(b, at + 32);
  return at;
}
size_t Local(const std::string& b, int k) { return Le32(b, Central(b, k) + 42); }
// Entry k's compressed and stored sizes, in both its headers, made `by` bytes larger than
// the compressed size was.
void Lengthen(std::string& b, int k, uint32_t by) {
  const uint32_t more = Le32(b, Local(b, k) + 18) + by;
  Put32(b, Local(b, k) + 18, more);
  Put32(b, Local(b, k) + 22, more);
  Put32(b, Central(b, k) + 20, more);
  Put32(b, Central(b, k) + 24, more);
}
size_t CentralExtra(const std::string& b, int k) {
  return Central(b, k) + 46 + Le16(b, Central(b, k) + 28);
}
size_t LocalExtra(const std::string& b, int k) {
  return Local(b, k) + 30 + Le16(b, Local(b, k) + 26);
}

// The data of the "UT" block in an extra field of `len` bytes at `at`.
std::string UnixTime(const std::string& b, size_t at, size_t len) {
  for (size_t p = at; p + 4 <= at + len; p += 4 + Le16(b, p + 2)) {
    if (Le16(b, p) == 0x5455) return b.substr(p + 4, Le16(b, p + 2));
  }
  return {};
}

class ZipMend : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const std::string name = "e" + std::to_string(i) + ".bin";
      WriteFile(dir / name, Noise(2000, static_cast<uint32_t>(i + 20)));
      SetMtime(dir / name, 1600000001 + 3600 * i);
    }
    Zip(dir.path(), {"-q", "-0", "good.zip", "e0.bin", "e1.bin", "e2.bin"});
    good = ReadFile(dir / "good.zip");
  }

  // Mends bad.zip's directory and writes the archive with it as mended.zip.
  void MendBadZip(archivers::MendedDirectory& mended) {
    ASSERT_TRUE(archivers::MendCentralDirectory(dir / "bad.zip", kUmask, mended));
    host::PosixFiles files;
    ASSERT_EQ(archivers::WriteMended(files, dir / "bad.zip", mended, dir / "mended.zip"),
              pc::DosError::None);
  }

  archivers::ArchiveCheck Check(const std::string& bytes) {
    WriteFile(dir / "check.zip", bytes);
    return CheckArchive(dir / "check.zip");
  }

  TempDir dir;
  std::string good;
};

TEST_F(ZipMend, TheStrictReadingFindsEachFault) {
  ASSERT_TRUE(Check(good).sound) << Check(good).problem;
  EXPECT_EQ(Check(good).entries, 3u);
  const struct {
    const char* name;
    void (*damage)(std::string&);
    const char* problem;
  } cases[] = {
      {"bytes after the end", [](std::string& b) { b += "x"; }, "follow its end record"},
      {"a block longer than the extra field",
       [](std::string& b) { Put16(b, CentralExtra(b, 1) + 2, 13961); }, "central extra field"},
      {"a local name of its own", [](std::string& b) { b[Local(b, 2) + 30] = 'X'; },
       "another name"},
      {"a local check sum of its own",
       [](std::string& b) { Put32(b, Local(b, 0) + 14, Le32(b, Local(b, 0) + 14) ^ 1); },
       "check sum"},
      {"a local extra field of garbage",
       [](std::string& b) { Put16(b, LocalExtra(b, 0) + 2, 999); }, "local extra field"},
      {"two entries in one place",
       [](std::string& b) { Put32(b, Central(b, 2) + 42, Le32(b, Central(b, 1) + 42)); },
       "another name"},
      {"more entries claimed than there are",
       [](std::string& b) {
         Put16(b, EndRecord(b) + 8, 4);
         Put16(b, EndRecord(b) + 10, 4);
       },
       "central header 4"},
      {"data that runs into the directory", [](std::string& b) { Lengthen(b, 2, 100); },
       "runs into the central directory"},
      {"data that runs into the next entry", [](std::string& b) { Lengthen(b, 0, 10); }, "overlap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    c.damage(bad);
    const archivers::ArchiveCheck check = Check(bad);
    EXPECT_FALSE(check.sound);
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
  }
}

TEST_F(ZipMend, RebuildsWhatTheRepairLeftWrongFromTheLocalHeaders) {
  std::string bad = good;
  // Entry 0: attributes of no system; entry 1: an extra field of garbage; entry 2: a date
  // that is not its local one.
  Put16(bad, Central(bad, 0) + 4, 0);
  Put32(bad, Central(bad, 0) + 38, 0);
  for (size_t at = CentralExtra(bad, 1);
       at < CentralExtra(bad, 1) + Le16(bad, Central(bad, 1) + 30); ++at)
    bad[at] = static_cast<char>(0xBF ^ at);
  Put16(bad, CentralExtra(bad, 1) + 2, 13961);
  Put16(bad, Central(bad, 2) + 14, static_cast<uint16_t>(Le16(bad, Central(bad, 2) + 14) + 1));
  WriteFile(dir / "bad.zip", bad);
  ASSERT_FALSE(CheckArchive(dir / "bad.zip").sound);

  archivers::MendedDirectory mended;
  ASSERT_NO_FATAL_FAILURE(MendBadZip(mended));
  EXPECT_EQ(mended.entries, 3u);
  const archivers::ArchiveCheck check = CheckArchive(dir / "mended.zip");
  ASSERT_TRUE(check.sound) << check.problem;
  EXPECT_EQ(check.entries, 3u);

  const std::string m = ReadFile(dir / "mended.zip");
  // The entries are the repaired file's bytes, untouched.
  EXPECT_EQ(m.substr(0, CentralStart(m)), bad.substr(0, CentralStart(bad)));
  EXPECT_EQ(CentralStart(m), CentralStart(good));
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Le32(m, Central(m, k) + 12), Le32(m, Local(m, k) + 10)) << "time and date";
    // The central "UT" carries the local one's flags and modification time.
    const std::string local = UnixTime(m, LocalExtra(m, k), Le16(m, Local(m, k) + 28));
    const std::string central = UnixTime(m, CentralExtra(m, k), Le16(m, Central(m, k) + 30));
    ASSERT_GE(local.size(), 5u);
    EXPECT_EQ(central, local.substr(0, 5));
  }
  EXPECT_EQ(Le16(m, Central(m, 0) + 4) >> 8, 3);
  EXPECT_EQ(Le32(m, Central(m, 0) + 38), (0100000u | (0644 & ~kUmask)) << 16);
  // What was sane stays as zip wrote it.
  EXPECT_EQ(Le32(m, Central(m, 1) + 38), Le32(good, Central(good, 1) + 38));
  EXPECT_EQ(Le32(m, Central(m, 2) + 38), Le32(good, Central(good, 2) + 38));
}

TEST_F(ZipMend, ADirectoryEntryGetsADirectorysAttributes) {
  MakeDir(dir / "sub");
  Zip(dir.path(), {"-q", "dirs.zip", "sub", "e0.bin"});
  std::string bad = ReadFile(dir / "dirs.zip");
  ASSERT_EQ(bad.substr(Central(bad, 0) + 46, Le16(bad, Central(bad, 0) + 28)), "sub/");
  for (int k = 0; k < 2; ++k) {
    Put16(bad, Central(bad, k) + 4, 0);
    Put32(bad, Central(bad, k) + 38, 0);
  }
  WriteFile(dir / "bad.zip", bad);
  archivers::MendedDirectory mended;
  ASSERT_NO_FATAL_FAILURE(MendBadZip(mended));
  const std::string m = ReadFile(dir / "mended.zip");
  EXPECT_EQ(Le32(m, Central(m, 0) + 38), (0040000u | (0755 & ~kUmask)) << 16 | 0x10);
  EXPECT_EQ(Le32(m, Central(m, 1) + 38), (0100000u | (0644 & ~kUmask)) << 16);
}

TEST_F(ZipMend, DropsAnEntryCutShortAndAnEntryWithoutItsLocalHeader) {
  // As zip -FF leaves a cut entry: the local header claims more than the file holds.
  std::string bad = good;
  bad[Local(bad, 1)] = 'X';
  Lengthen(bad, 2, 500);
  WriteFile(dir / "bad.zip", bad);
  archivers::MendedDirectory mended;
  ASSERT_NO_FATAL_FAILURE(MendBadZip(mended));
  EXPECT_EQ(mended.entries, 1u);
  EXPECT_TRUE(CheckArchive(dir / "mended.zip").sound);
  EXPECT_EQ(Entries(dir / "mended.zip"), (std::vector<std::string>{"e0.bin"}));
  EXPECT_EQ(UnzipTest(dir / "mended.zip"), 0);
}

}  // namespace
}  // namespace archtest
