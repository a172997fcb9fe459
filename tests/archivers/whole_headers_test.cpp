// The mend keeps the damaged archive's own central header for each entry whose header
// still agrees with its local one, and rebuilds only the others.
#include "archivers/repair/whole_headers.h"

#include <gtest/gtest.h>

#include "archivers/repair/zip_mend.h"
#include "harness.h"
#include "host/posix_files.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

constexpr uint32_t kUmask = 022;

size_t Central(const std::string& b, int k) {
  size_t at = CentralStart(b);
  for (int i = 0; i < k; ++i) at += 46 + Le16(b, at + 28) + Le16(b, at + 30) + Le16(b, at + 32);
  return at;
}

TEST(WholeHeaders, KeptWhereTheyAgreeAndRebuiltWhereTheyContradict) {
  TempDir dir;
  for (int i = 0; i < 3; ++i) WriteFile(dir / ("e" + std::to_string(i)), Noise(900, 40 + i));
  Zip(dir.path(), {"-q", "-0", "good.zip", "e0", "e1", "e2"});
  const std::string good = ReadFile(dir / "good.zip");

  // The original: entry 0 from a FAT host, read-only; entry 1's header names a check sum
  // its local header does not have.
  std::string original = good;
  Put16(original, Central(original, 0) + 4, 0x0014);
  Put32(original, Central(original, 0) + 38, 0x21);
  Put32(original, Central(original, 1) + 16, Le32(original, Central(original, 1) + 16) ^ 1);
  WriteFile(dir / "original.zip", original);
  const archivers::WholeHeaders whole = archivers::WholeHeaders::Of(dir / "original.zip");
  EXPECT_EQ(whole.size(), 2u);

  // The repair's copy, whose directory knows nothing of who made the entries.
  std::string copy = good;
  for (int k = 0; k < 3; ++k) {
    Put16(copy, Central(copy, k) + 4, 0);
    Put32(copy, Central(copy, k) + 38, 0);
  }
  WriteFile(dir / "copy.zip", copy);
  archivers::MendedDirectory mended;
  ASSERT_TRUE(archivers::MendCentralDirectory(dir / "copy.zip", kUmask, mended, &whole));
  host::PosixFiles files;
  ASSERT_EQ(archivers::WriteMended(files, dir / "copy.zip", mended, dir / "mended.zip"),
            pc::DosError::None);
  const std::string m = ReadFile(dir / "mended.zip");
  EXPECT_EQ(Le16(m, Central(m, 0) + 4), 0x0014);
  EXPECT_EQ(Le32(m, Central(m, 0) + 38), 0x21u);
  EXPECT_EQ(Le16(m, Central(m, 1) + 4) >> 8, 3);
  EXPECT_EQ(Le32(m, Central(m, 1) + 38), (0100000u | (0644 & ~kUmask)) << 16);
  EXPECT_EQ(Le32(m, Central(m, 1) + 16), Le32(good, Central(good, 1) + 16)) << "the local sum";
  EXPECT_EQ(m.substr(Central(m, 2), 46), good.substr(Central(good, 2), 46));
  EXPECT_EQ(UnzipTest(dir / "mended.zip"), 0);
}

}  // namespace
}  // namespace archtest
