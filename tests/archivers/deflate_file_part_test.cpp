// A file deflated on every core into an archive of its own, against the archive zip makes
// of the same file: every record the same but for the compressed size.
#include "archivers/parallel/deflate_file_part.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "harness.h"
#include "zip_bytes.h"

namespace archtest {
namespace {

using archivers::DeflateFileToPart;
using archivers::FilePart;

constexpr size_t kLocalPackedAt = 18;
constexpr size_t kCentralPackedAt = 20;

// zipinfo -v apart from the lines that name the archive or give a size of compressed data.
std::string DetailsApartFromPackedSize(const std::string& archive) {
  const Result r = RunProgram("zipinfo", {"-v", archive}, {});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::istringstream lines(r.output);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const bool packed =
        line.find("  compressed size") != std::string::npos ||
        line.find("file size") != std::string::npos || line.find("offset") != std::string::npos ||
        line.find("(based on the") != std::string::npos || line.starts_with("  is ") ||
        line.find("from the beginning") != std::string::npos ||
        line.find("compression factor") != std::string::npos;
    if (!line.starts_with("Archive:") && !packed) kept += line + "\n";
  }
  return kept;
}

// The local header with its name and extra field, the compressed size blanked out, and
// in a zip64 field too.
std::string LocalApartFromPackedSize(const std::string& archive) {
  std::string b = ReadFile(archive).substr(0, 30 + 1000);
  std::string header = b.substr(0, FirstData(b));
  Put32(header, kLocalPackedAt, 0);
  const size_t zip64 = header.find(std::string("\x01\x00\x10\x00", 4));
  if (zip64 != std::string::npos) header.replace(zip64 + 12, 8, 8, '\0');
  return header;
}

std::string CentralApartFromPackedSize(const std::string& archive) {
  const std::string b = ReadFile(archive);
  const size_t at = CentralStart(b);
  // The entry alone: zip follows an entry with zip64 sizes with zip64 end records, which
  // the merge writes by its own rule.
  std::string central = b.substr(at, 46 + Le16(b, at + 28) + Le16(b, at + 30) + Le16(b, at + 32));
  Put32(central, kCentralPackedAt, 0);
  return central;
}

std::string AddingLineOf(const std::string& output) {
  const size_t at = output.find("  adding: ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) + 1 - at);
}

class DeflateFileEntry : public testing::Test {
 protected:
  // Zips `name` under `dir` both ways at `level` and compares the two archives.
  void CompareWithZip(const std::string& name, int level, size_t threads = 4) {
    const std::string ours = out / ("ours" + std::to_string(++runs) + ".zip");
    const std::string zips = out / ("zips" + std::to_string(runs) + ".zip");
    struct stat before {};
    ASSERT_EQ(::stat((src / name).c_str(), &before), 0);
    const Result zip = RunProgram("zip", {"-" + std::to_string(level), zips, name}, In(src.path()));
    ASSERT_EQ(zip.exitCode, 0) << zip.output;
    // zip's reading moved the access time on, which both record as they found it.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (src / name).c_str(), times, 0), 0);
    const FilePart part = DeflateFileToPart(src / name, archivers::StoredNameAsZip(name, false),
                                            level, threads, ours);
    ASSERT_TRUE(part.ok) << part.error;
    const std::string what = name + " at level " + std::to_string(level);
    EXPECT_EQ(DetailsApartFromPackedSize(ours), DetailsApartFromPackedSize(zips)) << what;
    EXPECT_EQ(LocalApartFromPackedSize(ours), LocalApartFromPackedSize(zips)) << what;
    EXPECT_EQ(CentralApartFromPackedSize(ours), CentralApartFromPackedSize(zips)) << what;
    EXPECT_EQ(archivers::AddingLine(name, part.size, part.packed), AddingLineOf(zip.output))
        << what;
    const uint64_t zipPacked = Le32(ReadFile(zips).substr(0, 30), kLocalPackedAt);
    if (zipPacked != 0xFFFFFFFF) {
      EXPECT_LT(static_cast<double>(part.packed), 1.01 * static_cast<double>(zipPacked)) << what;
    }
    const Result tested = RunProgram("unzip", {"-tqq", ours}, {});
    EXPECT_EQ(tested.exitCode, 0) << what << tested.output;
  }

  TempDir src;
  TempDir out;
  int runs = 0;
};

std::string Words(size_t n, uint32_t seed) {
  static const char* const kWords[] = {"archive ", "entry ",    "header\n", "deflate ",  "block ",
                                       "window ",  "central\t", "record ",  "stream\r\n"};
  std::string text;
  uint32_t x = seed * 2654435761u + 11;
  while (text.size() < n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    text += kWords[x % 9];
  }
  text.resize(n);
  return text;
}

TEST_F(DeflateFileEntry, RecordsMatchZipsForTextBinaryAndModes) {
  MakeDir(src / "sub dir");
  WriteFile(src / "sub dir/words.txt", Words(3u << 20, 1));
  std::string mixed = Words(2u << 20, 2) + Noise(1u << 20, 3) + Words(1u << 20, 4);
  WriteFile(src / "mixed.bin", mixed);
  WriteFile(src / "high.txt", std::string(300000, '\xe9') + Words(300000, 5));
  WriteFile(src / "noise", Noise(2u << 20, 6));
  ASSERT_EQ(::chmod((src / "noise").c_str(), 0444), 0);
  SetMtime(src / "sub dir/words.txt", 1709634031);  // an odd second, rounded up
  SetMtime(src / "mixed.bin", 315532801);           // just after the DOS epoch
  for (const int level : {1, 3, 6, 9}) CompareWithZip("sub dir/words.txt", level);
  CompareWithZip("mixed.bin", 6, 1);
  CompareWithZip("high.txt", 6);
  CompareWithZip("noise", 6);
}

TEST(StoredNameAsZip, TakesOnlyNamesZipStoresAsGiven) {
  const struct {
    const char* name;
    bool junk;
    const char* stored;
  } cases[] = {
      {"a.txt", false, "a.txt"},
      {"dir/sub/a.txt", false, "dir/sub/a.txt"},
      {"dir/sub/a.txt", true, "a.txt"},
      {"/abs/a.txt", false, "abs/a.txt"},
      {"with space.txt", false, "with space.txt"},
      {"./a.txt", false, ""},
      {"dir/../a.txt", false, ""},
      {"dir//a.txt", false, ""},
      {"dir/", false, ""},
      {"caf\xc3\xa9.txt", false, ""},
      {"tab\there", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(archivers::StoredNameAsZip(c.name, c.junk), c.stored) << c.name;
  }
}

// Figures zip printed for these sizes.
TEST(ZipPercent, RoundsAsZipsProgressLine) {
  EXPECT_EQ(archivers::ZipPercent(0, 0), 0);
  EXPECT_EQ(archivers::ZipPercent(108894, 44986), 59);
  EXPECT_EQ(archivers::ZipPercent(100000, 100020), 0);  // grown a little
}

// A sparse file over 4 GiB: zip64 sizes in the local header and the central entry.
TEST(DeflateFileEntryLarge, OverFourGiBMatchesZip) {
  TempDir src;
  TempDir out;
  const int fd = ::open((src / "sparse").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, (4ll << 30) + 12345), 0);
  ASSERT_EQ(::pwrite(fd, "a text line\n", 12, 3ll << 30), 12);
  ::close(fd);
  const std::string zips = out / "zips.zip";
  const std::string ours = out / "ours.zip";
  RunOptions o = In(src.path());
  o.safetyMs = 600000;
  const Result zip = RunProgram("zip", {zips, "sparse"}, o);
  ASSERT_EQ(zip.exitCode, 0) << zip.output;
  const FilePart part = DeflateFileToPart(src / "sparse", "sparse", 6, 8, ours);
  ASSERT_TRUE(part.ok) << part.error;
  EXPECT_EQ(DetailsApartFromPackedSize(ours), DetailsApartFromPackedSize(zips));
  EXPECT_EQ(LocalApartFromPackedSize(ours), LocalApartFromPackedSize(zips));
  EXPECT_EQ(CentralApartFromPackedSize(ours), CentralApartFromPackedSize(zips));
  const Result tested = RunProgram("unzip", {"-tqq", ours}, o);
  EXPECT_EQ(tested.exitCode, 0) << tested.output;
}

}  // namespace
}  // namespace archtest
