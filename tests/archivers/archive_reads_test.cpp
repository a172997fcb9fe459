// Reading the zip layout ourselves, on archives zip made and then edited.
#include "archivers/archive_reads.h"

#include <gtest/gtest.h>

#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::BeginsWithLocalHeader;
using archivers::CentralEntry;
using archivers::FirstCutEntry;
using archivers::ReadCentralDirectory;

// Builds three archives with the real zip before each test: a plain one, one where -fz forces
// zip64 records on files far too small to need them, and one whose entry -P encrypts.
class ZipLayout : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "a.txt", "alpha\n");
    WriteFile(dir / "b.bin", Noise(40000, 5));
    Zip(dir.path(), {"-q", "plain.zip", "a.txt", "b.bin"});
    Zip(dir.path(), {"-q", "-fz", "wide.zip", "a.txt", "b.bin"});
    Zip(dir.path(), {"-q", "-P", "pw", "locked.zip", "a.txt"});
  }
  // Uses EXPECT, so a refused directory is reported with its path and whatever names were read
  // still go to the caller's comparison.
  std::vector<std::string> Names(const std::string& path) {
    std::vector<CentralEntry> entries;
    EXPECT_TRUE(ReadCentralDirectory(path, entries)) << path;
    std::vector<std::string> names;
    for (const CentralEntry& e : entries) names.push_back(e.name);
    return names;
  }
  TempDir dir;
};

TEST_F(ZipLayout, ReadsTheDirectoryOfPlainZip64AndPrefixedArchives) {
  const std::vector<std::string> want{"a.txt", "b.bin"};
  EXPECT_EQ(Names(dir / "plain.zip"), want);
  EXPECT_EQ(Names(dir / "wide.zip"), want);
  // Bytes in front, offsets not fixed: as a stub with an archive behind it, before zip -A.
  WriteFile(dir / "prefixed.zip", std::string(777, '\x7f') + ReadFile(dir / "plain.zip"));
  // The offsets inside the archive still count from its old start, 777 bytes short of where the
  // records now lie, so the reader has to work out that shift itself.
  EXPECT_EQ(Names(dir / "prefixed.zip"), want);
  EXPECT_FALSE(BeginsWithLocalHeader(dir / "prefixed.zip"));
  EXPECT_TRUE(BeginsWithLocalHeader(dir / "plain.zip"));

  std::vector<CentralEntry> entries;
  ASSERT_TRUE(ReadCentralDirectory(dir / "locked.zip", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].encrypted());
  // The same vector is passed again: were the new entries appended to it, entries[0] would still
  // be the encrypted one and the next check would fail.
  ASSERT_TRUE(ReadCentralDirectory(dir / "plain.zip", entries));
  EXPECT_FALSE(entries[0].encrypted());
}

TEST_F(ZipLayout, DamagedDirectoriesAreRefused) {
  const std::string b = ReadFile(dir / "plain.zip");
  std::vector<CentralEntry> entries;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut in the directory", b.substr(0, (CentralStart(b) + EndRecord(b)) / 2)},
      {"cut in the end record", b.substr(0, EndRecord(b) + 10)},
      {"empty", ""},
      {"count beyond the directory",
       [&] {
         std::string x = b;
         // The total at offset 10 of the end record now claims 60000 entries, where the directory
         // holds two.
         Put16(x, EndRecord(x) + 10, 60000);
         return x;
       }()},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "bad.zip", c.bytes);
    EXPECT_FALSE(ReadCentralDirectory(dir / "bad.zip", entries)) << c.name;
  }
  EXPECT_FALSE(ReadCentralDirectory(dir / "missing.zip", entries));
}

TEST_F(ZipLayout, FirstCutEntryFindsTheEntryTheEndOfTheFileCutsOff) {
  for (const char* archive : {"plain.zip", "wide.zip"}) {
    SCOPED_TRACE(archive);
    const std::string b = ReadFile(dir / archive);
    // The search starts at 4 to step over the first entry's own signature at offset 0, so the
    // match is the second local header.
    const size_t second = b.find(std::string("PK\x03\x04", 4), 4);
    ASSERT_NE(second, std::string::npos);
    // The wanted value is the offset of the cut entry's header, or nullopt when the cut leaves no
    // entry partial, even if the directory is gone.
    const struct {
      size_t cutAt;
      std::optional<uint64_t> want;
    } cases[] = {
        {CentralStart(b) - 10, second},        // in the second entry's data
        {second + 12, second},                 // in its header
        {second, std::nullopt},                // right after the first entry
        {CentralStart(b) + 30, std::nullopt},  // every entry whole
        {b.size(), std::nullopt},
        {FirstData(b) + 2, 0},  // in the first entry's data
    };
    for (const auto& c : cases) {
      WriteFile(dir / "cut.zip", b.substr(0, c.cutAt));
      EXPECT_EQ(FirstCutEntry(dir / "cut.zip"), c.want) << "cut at " << c.cutAt;
    }
  }
}

}  // namespace
}  // namespace archtest
