// How a new archive's files are shared out among the zip runs, and when they are at all.
#include <gtest/gtest.h>

#include <numeric>

#include "archivers/parallel/parallel_create.h"

namespace archivers {
namespace {

// Checks the decisions behind sharing a new archive among several runs: where to cut the list of
// file sizes, how many parts to make, and how many cores to use. SplitByBytes returns the index of
// each part's first file, and PartBytes turns those indexes back into byte totals to hold against
// an equal share. Tables pin the edge cases, and a generated list checks the bounds on many files.
constexpr uint64_t kMiB = 1u << 20;

// The bytes of each part that `starts` cuts `sizes` into.
std::vector<uint64_t> PartBytes(const std::vector<uint64_t>& sizes,
                                const std::vector<size_t>& starts) {
  // A part ends where the next one starts, and the last runs to the end of sizes: seven files of 5
  // bytes cut at {0, 2, 4} give 10, 10 and 15.
  std::vector<uint64_t> bytes;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : sizes.size();
    bytes.push_back(std::accumulate(sizes.begin() + static_cast<ptrdiff_t>(starts[k]),
                                    sizes.begin() + static_cast<ptrdiff_t>(end), uint64_t{0}));
  }
  return bytes;
}

TEST(SplitByBytes, ContiguousNonEmptyPartsOfAboutEqualBytes) {
  // In both "nearer" rows an equal share is 12 bytes. With 8 bytes gathered, the 7-byte file makes
  // 15, 3 over instead of 4 short, so it joins; the 9-byte file makes 17, 5 over, so it starts the
  // next part.
  struct Case {
    const char* what;
    std::vector<uint64_t> sizes;
    size_t parts;
    std::vector<size_t> starts;
  } cases[] = {
      {"equal files share out evenly", {5, 5, 5, 5, 5, 5, 5, 5}, 4, {0, 2, 4, 6}},
      {"a remainder goes to the last part", {5, 5, 5, 5, 5, 5, 5}, 3, {0, 2, 4}},
      {"a huge file is a part of its own and the rest share the others",
       {1, 1, 1000, 1, 1, 1, 1, 1, 1},
       3,
       {0, 2, 3}},
      {"a huge last file leaves the others together", {1, 1, 1, 1, 1, 1, 1000}, 2, {0, 6}},
      {"a huge first file", {1000, 1, 1, 1, 1}, 3, {0, 1, 3}},
      {"empty files still give every part one", {0, 0, 0, 0}, 4, {0, 1, 2, 3}},
      {"more parts than files: one file each", {7, 7}, 5, {0, 1}},
      {"a file crossing the share joins when that is nearer", {4, 4, 7, 4, 5}, 2, {0, 3}},
      {"and stays out when that is nearer", {4, 4, 9, 3, 4}, 2, {0, 2}},
      {"nothing to split", {}, 4, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitByBytes(c.sizes, c.parts), c.starts) << c.what;
  }
}

TEST(SplitByBytes, ManyFilesOfMixedSizeStayWithinOneFileOfAnEqualShare) {
  std::vector<uint64_t> sizes;
  // A fixed seed gives the same sizes on every run. It must not be zero, because shifts and xors
  // keep zero at zero.
  uint32_t x = 12345;
  for (int i = 0; i < 10000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    sizes.push_back(x % 300000);
  }
  const uint64_t largest = *std::max_element(sizes.begin(), sizes.end());
  const uint64_t total = std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
  for (size_t parts : {2u, 8u, 15u, 64u}) {
    const std::vector<size_t> starts = SplitByBytes(sizes, parts);
    ASSERT_EQ(starts.size(), parts);
    for (uint64_t bytes : PartBytes(sizes, starts)) {
      EXPECT_LE(bytes, total / parts + largest) << parts << " parts";
      // Adding largest on the left avoids an unsigned subtraction, which would wrap if one file
      // outweighed a share.
      EXPECT_GE(bytes + largest, total / parts) << parts << " parts";
    }
  }
}

TEST(PartsFor, OneRunBelowTheBytesOrTwoFilesAPart) {
  // From 8 MiB up, the rows expect the cores, capped at half the files rounded down: 10 files on 8
  // cores give 5, and 3 files give 1.
  struct Case {
    size_t files;
    uint64_t bytes;
    size_t cores;
    size_t want;
  } cases[] = {
      {400, 100 * kMiB, 8, 8},    {400, 100 * kMiB, 1, 1},       {400, 8 * kMiB - 1, 8, 1},
      {400, 8 * kMiB, 8, 8},      {10, 100 * kMiB, 8, 5},        {3, 100 * kMiB, 8, 1},
      {4, 100 * kMiB, 8, 2},      {70000, 9 * kMiB, 15, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PartsFor(c.files, c.bytes, c.cores), c.want)
        << c.files << " files, " << c.bytes << " bytes, " << c.cores << " cores";
  }
}

TEST(CoresToUse, TheMachinesCappedByTheSetting) {
  // The setting can lower the machine's count but not raise it. Rows with ok false never have
  // their want compared.
  struct Case {
    std::vector<std::string> env;
    size_t machine;
    bool ok;
    size_t want;
  } cases[] = {
      {{}, 8, true, 8},
      {{"PATH=/bin"}, 0, true, 1},  // the machine could not tell
      {{"VELMORE_ZIP_CORES=4"}, 8, true, 4},
      {{"VELMORE_ZIP_CORES=64"}, 8, true, 8},
      {{"VELMORE_ZIP_CORES=1"}, 8, true, 1},
      {{"VELMORE_ZIP_CORES_X=2"}, 8, true, 8},
      {{"VELMORE_ZIP_CORES=0"}, 8, false, 0},
      {{"VELMORE_ZIP_CORES="}, 8, false, 0},
      {{"VELMORE_ZIP_CORES=-2"}, 8, false, 0},
      {{"VELMORE_ZIP_CORES=4 "}, 8, false, 0},
      {{"VELMORE_ZIP_CORES=99999999999999999999999"}, 8, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<char*> env;
    for (const std::string& e : c.env) env.push_back(const_cast<char*>(e.c_str()));
    // A null pointer ends the array, as in a process environment.
    env.push_back(nullptr);
    size_t cores = 0;
    std::string error;
    const std::string what = c.env.empty() ? "(none)" : c.env[0];
    ASSERT_EQ(CoresToUse(env.data(), c.machine, cores, error), c.ok) << what;
    if (c.ok) {
      EXPECT_EQ(cores, c.want) << what;
    } else {
      EXPECT_NE(error.find("VELMORE_ZIP_CORES"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace archivers
