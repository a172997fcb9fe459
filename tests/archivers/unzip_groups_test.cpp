// How an archive's entries are shared out among unzip runs, and the patterns that name
// each group's entries to its unzip; the patterns checked against unzip itself.
#include "archivers/parallel/unzip_groups.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "harness.h"

namespace archivers {
namespace {

constexpr uint64_t kMiB = 1u << 20;

// In the C++ literals each backslash is doubled: the second pattern is a\*b. A hyphen is escaped
// only at the front, where unzip could take the argument for a switch; a-d stays as it is.
TEST(EscapeForUnzip, EscapesWildcardsAndTheBackslash) {
  const struct {
    const char* name;
    const char* pattern;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"a*b", "a\\*b"},
      {"q?x", "q\\?x"},
      {"a[1]", "a\\[1\\]"},
      {"back\\slash", "back\\\\slash"},
      {"dir/[x]/*?", "dir/\\[x\\]/\\*\\?"},
      {"-x", "\\-x"},
      {"a-d", "a-d"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForUnzip(c.name), c.pattern) << c.name;
}

// A tree as zip -r lists it: each directory, then what is in it.
std::vector<std::string> Tree() {
  // Each top directory takes 45 entries and each d directory 11, itself included. The indexes in
  // the tests follow from this: beta/d1/ is at 45 + 1 + 11 = 57.
  std::vector<std::string> names;
  for (const char* top : {"alpha/", "beta/", "gamma/"}) {
    names.push_back(top);
    for (int d = 0; d < 4; ++d) {
      const std::string dir = std::string(top) + "d" + std::to_string(d) + "/";
      names.push_back(dir);
      for (int f = 0; f < 10; ++f) names.push_back(dir + "f" + std::to_string(f) + ".c");
    }
  }
  return names;
}

TEST(SplitForUnzip, WholeDirectoriesAsOnePatternAndTheRestByName) {
  const std::vector<std::string> names = Tree();  // 3 * (1 + 4 * 11) = 135 entries
  // Equal sizes make an equal share of the data an equal share of the entries: 135 / 3 = 45,
  // exactly one top directory.
  const std::vector<uint64_t> packed(names.size(), kMiB / 8);
  const auto groups = SplitForUnzip(names, packed, 3);
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 3u);
  EXPECT_EQ((*groups)[0].begin, 0u);
  EXPECT_EQ((*groups)[0].end, 45u);
  // In unzip's patterns * also matches "/" and the empty string, so this one covers alpha/ itself
  // and everything at any depth below it.
  EXPECT_EQ((*groups)[0].patterns, std::vector<std::string>{"alpha/*"});
  EXPECT_EQ((*groups)[2].patterns, std::vector<std::string>{"gamma/*"});

  // Groups that cut directories: the cut ones by name, the whole ones as one.
  const auto five = SplitForUnzip(names, packed, 5);
  ASSERT_TRUE(five);
  ASSERT_EQ(five->size(), 5u);
  const UnzipGroup& second = (*five)[1];
  ASSERT_EQ(second.begin, 27u);  // alpha/d2/f3.c: no directory starts near enough
  // The next group's start moved from 54 (in beta/d0/) to where beta/d1/ begins.
  ASSERT_EQ(second.end, 57u);
  std::vector<std::string> want;
  for (int f = 3; f < 10; ++f) want.push_back("alpha/d2/f" + std::to_string(f) + ".c");
  want.insert(want.end(), {"alpha/d3/*", "beta/", "beta/d0/*"});
  EXPECT_EQ(second.patterns, want);
}

// Nine directories of 21 entries make 189, so an equal share ends at 94.5, midway between the
// directory starts at 84 and 105. Either start is accepted.
TEST(SplitForUnzip, GroupsStartWhereADirectoryStartsWhenOneIsNear) {
  std::vector<std::string> names;
  for (int d = 0; d < 9; ++d) {
    names.push_back("d" + std::to_string(d) + "/");
    for (int f = 0; f < 20; ++f)
      names.push_back("d" + std::to_string(d) + "/f" + std::to_string(f));
  }
  const auto groups = SplitForUnzip(names, std::vector<uint64_t>(names.size(), kMiB / 8), 2);
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[1].begin % 21, 0u) << "a directory was cut at " << (*groups)[1].begin;
  for (const UnzipGroup& g : *groups) {
    for (const std::string& p : g.patterns) EXPECT_TRUE(p.ends_with("/*")) << p;
  }
  const size_t first = (*groups)[0].end;
  EXPECT_GE(first, 84u);  // no further from an equal share than the nearest directory
  EXPECT_LE(first, 105u);
}

// The tree with these sizes does split for 3 and 5 cores above, so a case built on it fails to
// split because of the one thing it changes.
TEST(SplitForUnzip, OneUnzipWhenItCannotSplitSafelyOrWouldNotPay) {
  const std::vector<std::string> tree = Tree();
  const std::vector<uint64_t> packed(tree.size(), kMiB / 8);
  std::vector<std::string> twice = tree;
  // beta/d2/f1.c becomes a second beta/d2/f2.c. A pattern cannot tell the two apart, so a group
  // could not name just one of them.
  twice[70] = twice[71];
  std::vector<std::string> foreign = tree;
  foreign[5] = "alpha/caf\xc3\xa9.c";
  std::vector<std::string> scattered;  // every name in a directory of its own order
  for (int i = 0; i < 5000; ++i)
    scattered.push_back("d" + std::to_string(i % 50) + "/" + std::to_string(i));
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::vector<uint64_t> packed;
    size_t cores;
  } cases[] = {
      {"one core", tree, packed, 1},
      {"little compressed data", tree, std::vector<uint64_t>(tree.size(), 1000), 4},
      {"few entries", {"a", "b", "c"}, {9 * kMiB, 9 * kMiB, 9 * kMiB}, 4},
      {"a name twice", twice, packed, 4},
      {"a name outside ASCII", foreign, packed, 4},
      {"a pattern for almost every entry", scattered, std::vector<uint64_t>(5000, 4096), 8},
  };
  for (const auto& c : cases) EXPECT_FALSE(SplitForUnzip(c.names, c.packed, c.cores)) << c.what;
}

// In each row the result is the largest code, wherever it stands in the list, so a run that ends
// well does not hide another's failure.
TEST(CombinedUnzipExit, TheGravestWins) {
  const struct {
    std::vector<int> codes;
    int combined;
  } cases[] = {
      {{0, 0, 0}, 0}, {{0, 1, 0}, 1},   {{1, 2, 0}, 2}, {{3, 2, 1}, 3},
      {{82, 1}, 82},  {{0, 50, 2}, 50}, {{80, 50}, 80}, {{11, 1}, 11},
  };
  for (const auto& c : cases) EXPECT_EQ(CombinedUnzipExit(c.codes), c.combined);
}

// The patterns of every group, given to unzip -l on a real archive, list exactly that
// group's entries, names with wildcard characters and backslashes among them.
TEST(SplitForUnzip, UnzipListsExactlyEachGroupsEntries) {
  archtest::TempDir src;
  archtest::TempDir out;
  // a1 and ab are there to be caught by mistake: unescaped, a[1]0 would match a10 and a*b0 would
  // match ab0. An unescaped back\slash0 would miss its own entry, the backslash being read as an
  // escape.
  const char* const kOdd[] = {"a*b", "a[1]", "q?x", "back\\slash", "a1", "ab"};
  std::vector<std::string> files;
  for (const char* top : {"one", "-x", "t[w]o", "thr*ee"}) {
    archtest::MakeDir(src / top);
    for (int d = 0; d < 3; ++d) {
      const std::string dir = std::string(top) + "/s" + std::to_string(d);
      archtest::MakeDir(src / dir);
      for (const char* odd : kOdd) {
        for (int f = 0; f < 3; ++f) {
          files.push_back(dir + "/" + odd + std::to_string(f));
          archtest::WriteFile(src / files.back(), files.back());
        }
      }
    }
  }
  // Kept outside the tree being zipped, so the archive cannot become one of its own entries.
  const std::string archive = out / "odd.zip";
  ASSERT_EQ(archtest::RunProgram("zip", {"-qr", archive, "."}, archtest::In(src.path())).exitCode,
            0);
  // Gives one name per line in archive order, the order that each group's begin and end count in.
  const archtest::Result listed = archtest::RunProgram("zipinfo", {"-1", archive}, {});
  std::vector<std::string> names;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  ASSERT_GT(names.size(), kGroupsMinEntries);
  for (const size_t cores : {2, 3, 5, 8}) {
    // The sizes are made up: the real files hold only their own paths, too little data to be worth
    // splitting.
    const auto groups = SplitForUnzip(names, std::vector<uint64_t>(names.size(), kMiB), cores);
    ASSERT_TRUE(groups) << cores;
    std::set<std::string> all;
    for (const UnzipGroup& g : *groups) {
      std::vector<std::string> args = {"-1", archive};
      args.insert(args.end(), g.patterns.begin(), g.patterns.end());
      const archtest::Result r = archtest::RunProgram("zipinfo", args, {});
      ASSERT_EQ(r.exitCode, 0) << r.output;
      std::vector<std::string> want(names.begin() + static_cast<ptrdiff_t>(g.begin),
                                    names.begin() + static_cast<ptrdiff_t>(g.end));
      std::string got;
      for (const std::string& n : want) got += n + "\n";
      // Comparing the whole text catches an entry too many as well as one too few.
      EXPECT_EQ(r.output, got) << cores << " cores, group from " << g.begin;
      all.insert(want.begin(), want.end());
    }
    // The groups together must cover the archive; an entry left out of all of them would pass the
    // comparisons above.
    EXPECT_EQ(all.size(), names.size());
  }
}

}  // namespace
}  // namespace archivers
