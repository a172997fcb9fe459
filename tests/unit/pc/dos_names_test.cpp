// 8.3 names and the aliases of a directory, on names alone.
#include "pc/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/dos_alias_table.h"

namespace {

using pc::AliasTable;

// A short name has a base of 1 to 8 characters and at most one dot, followed by 1 to 3 more; lower
// case is accepted. The row of punctuation fills both parts exactly, 8 and 3. A dot at the end or
// the start disqualifies a name.
TEST(DosShortName, RecognisesNamesThatAreAlready83) {
  struct Case {
    const char* name;
    bool shortName;
  } cases[] = {
      {"README.TXT", true},
      {"readme.txt", true},
      {"A", true},
      {"ABCDEFGH.ZIP", true},
      {"README~1.TXT", true},
      {"{}~!#$%&.'()", true},
      {"ABCDEFGHI", false},
      {"A.ZIPX", false},
      {".hidden", false},
      {"A.B.C", false},
      {"MY FILE", false},
      {"NOTES.", false},
      {"", false},
      {"A+B", false},
      {"caf\xc3\xa9", false},
      {"A.T T", false},
      {".", false},
      {"A,B", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::IsShortName(c.name), c.shortName) << c.name;
}

// Looks up by exact host name rather than with Find, which would also accept an alias or another
// case and could land on a different entry. The text for a missing name cannot equal a DOS name,
// so the comparison fails without indexing by kNone.
std::string DosOf(const AliasTable& t, const std::string& host) {
  uint32_t i = t.FindHostName(host);
  return i == AliasTable::kNone ? "<missing>" : std::string(t.DosName(i));
}

struct AliasCase {
  const char* what;
  std::vector<std::string> names;
  // Need not cover every name: the cases with eleven names list only the entries where the
  // numbering is of interest.
  std::vector<std::pair<std::string, std::string>> expected;  // host name, DOS name
};

// An alias is the cleaned base, cut so that '~' and the number still fit in 8 characters. "My Long
// Name.zip" loses its blanks, becomes MYLONGNAME and is cut to MYLONG~1. From 10 on the number
// takes one more place, so FILENA~9 is followed by FILEN~10. Names that are already 8.3 are
// settled first, so an alias steps over them even when they sort later.
TEST(DosAliases, FollowTheRules) {
  const AliasCase cases[] = {
      {"8.3 names are only upper-cased",
       {"readme.txt", "Makefile"},
       {{"readme.txt", "README.TXT"}, {"Makefile", "MAKEFILE"}}},
      {"collisions are numbered in byte order",
       {"My Long Other.zip", "My Long Name.zip"},
       {{"My Long Name.zip", "MYLONG~1.ZIP"}, {"My Long Other.zip", "MYLONG~2.ZIP"}}},
      {"the first of a case pair keeps the name",
       {"readme.txt", "README.TXT"},
       {{"README.TXT", "README.TXT"}, {"readme.txt", "README~1.TXT"}}},
      {"extension from the last dot, other dots dropped",
       {"archive.tar.zip"},
       {{"archive.tar.zip", "ARCHIV~1.ZIP"}}},
      {"extension cut to 3", {"report.draft.html"}, {{"report.draft.html", "REPORT~1.HTM"}}},
      {"leading dots dropped",
       {".hidden.zip", ".bashrc"},
       {{".hidden.zip", "HIDDEN~1.ZIP"}, {".bashrc", "BASHRC~1"}}},
      {"blanks dropped", {"a b c.t x t"}, {{"a b c.t x t", "ABC~1.TXT"}}},
      {"invalid characters become _",
       {"a+b=c[1].txt", "x,y;z.a b"},
       {{"a+b=c[1].txt", "A_B_C_~1.TXT"}, {"x,y;z.a b", "X_Y_Z~1.AB"}}},
      {"bytes from 80h up become _", {"caf\xc3\xa9.txt"}, {{"caf\xc3\xa9.txt", "CAF__~1.TXT"}}},
      {"base cut to fit", {"my-long-name.txt"}, {{"my-long-name.txt", "MY-LON~1.TXT"}}},
      {"a dot at the end is no extension", {"notes."}, {{"notes.", "NOTES~1"}}},
      {"a real README~1.TXT keeps its name",
       {"README.TXT", "README~1.TXT", "readme.txt"},
       {{"README.TXT", "README.TXT"},
        {"README~1.TXT", "README~1.TXT"},
        {"readme.txt", "README~2.TXT"}}},
      {"an alias never takes a real name that sorts later",
       {"ab cd.txt", "abcd~1.txt"},
       {{"abcd~1.txt", "ABCD~1.TXT"}, {"ab cd.txt", "ABCD~2.TXT"}}},
      {"ten and more collisions cut the base further",
       {"file name 01.txt", "file name 02.txt", "file name 03.txt", "file name 04.txt",
        "file name 05.txt", "file name 06.txt", "file name 07.txt", "file name 08.txt",
        "file name 09.txt", "file name 10.txt", "file name 11.txt"},
       {{"file name 01.txt", "FILENA~1.TXT"},
        {"file name 09.txt", "FILENA~9.TXT"},
        {"file name 10.txt", "FILEN~10.TXT"},
        {"file name 11.txt", "FILEN~11.TXT"}}},
      {"a real FILEN~10.TXT is stepped over",
       {"FILEN~10.TXT", "file name 01.txt", "file name 02.txt", "file name 03.txt",
        "file name 04.txt", "file name 05.txt", "file name 06.txt", "file name 07.txt",
        "file name 08.txt", "file name 09.txt", "file name 10.txt"},
       {{"FILEN~10.TXT", "FILEN~10.TXT"}, {"file name 10.txt", "FILEN~11.TXT"}}},
  };
  for (const AliasCase& c : cases) {
    AliasTable table(c.names);
    for (const auto& [host, dos] : c.expected) EXPECT_EQ(DosOf(table, host), dos) << c.what;
  }
}

// Names made to collide in every way the rules allow.
std::vector<std::string> TrickyNames() {
  const char* bases[] = {
      "readme",       "README",      "ReadMe",      "read me", "read.me", "My Long Name",
      "my long name", ".hidden",     "archive.tar", "a",       "A",       "x~1",
      "X~1",          "caf\xc3\xa9", "a+b",         "a b",     "ab",      "AB~1"};
  // With the 18 bases this makes 144 different names. A repeated one would break the size check in
  // the test below.
  const char* exts[] = {"", ".txt", ".TXT", ".zip", ".html", ".t x t", ".", ".tar.gz"};
  std::vector<std::string> names;
  for (const char* b : bases)
    for (const char* e : exts) names.push_back(std::string(b) + e);
  return names;
}

TEST(DosAliases, AreValidUniqueAndKeepRealNames) {
  std::vector<std::string> names = TrickyNames();
  AliasTable table(names);
  ASSERT_EQ(table.size(), names.size());
  std::set<std::string> seen;
  // Holds the upper-cased 8.3 names met so far. Only the first of each group is inserted with
  // success, and only that one must keep its name; a later one such as readme.txt after README.TXT
  // needs an alias.
  std::set<std::string> realUpper;
  // Sorted by bytes, the order in which the table settles who comes first; in the order of
  // TrickyNames the wrong one of a case pair would be taken for the first.
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& host : sorted) {
    std::string dos = DosOf(table, host);
    EXPECT_TRUE(pc::IsShortName(dos)) << host << " -> " << dos;
    EXPECT_EQ(dos, pc::UpperAscii(dos)) << host;
    // Uniqueness matters beyond tidiness: two entries with one DOS name could not both be opened
    // by it.
    EXPECT_TRUE(seen.insert(dos).second) << "duplicate " << dos << " for " << host;
    // The first 8.3 host name of a case-insensitive group keeps its name.
    if (pc::IsShortName(host) && realUpper.insert(pc::UpperAscii(host)).second) {
      EXPECT_EQ(dos, pc::UpperAscii(host));
    }
  }
}

TEST(DosAliases, DoNotDependOnListingOrder) {
  std::vector<std::string> names = TrickyNames();
  AliasTable reference(names);
  // A fixed seed, so that a failing order comes up again on the next run.
  std::mt19937 rng(12345);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(names.begin(), names.end(), rng);
    AliasTable again(names);
    // Compared by host name, since the position in the shuffled vector says nothing about the
    // index in the table.
    for (const std::string& host : names) EXPECT_EQ(DosOf(again, host), DosOf(reference, host));
  }
}

// Names are given out as far as they are asked for; whatever the order of the asking,
// an entry gets the name it gets when all are named at once.
TEST(DosAliases, DoNotDependOnHowFarTheyWereAskedFor) {
  std::vector<std::string> names = TrickyNames();
  // Enough of one stem that the numbers need a second digit part way.
  for (int i = 1; i <= 30; ++i) names.push_back("file name " + std::to_string(i) + ".txt");
  AliasTable atOnce(names);
  ASSERT_NE(atOnce.Find("FILENA~1.TXT"), AliasTable::kNone);  // names every entry first
  std::vector<std::string> expected;
  // Indexes follow the sorted host names, which are the same in all three tables, so one vector of
  // expected names serves for each.
  for (uint32_t i = 0; i < atOnce.size(); ++i) expected.emplace_back(atOnce.DosName(i));

  AliasTable oneByOne(names);
  // Asks in rising order, so each name is given out with only the earlier ones settled.
  for (uint32_t i = 0; i < oneByOne.size(); ++i)
    EXPECT_EQ(oneByOne.DosName(i), expected[i]) << oneByOne.HostName(i);

  AliasTable jumping(names);
  // Starting in the middle needs the numbers of all earlier entries of the same stem. Asking for
  // entry 0 afterwards must not number it anew.
  uint32_t middle = jumping.size() / 2;
  EXPECT_EQ(jumping.DosName(middle), expected[middle]);
  EXPECT_EQ(jumping.DosName(0), expected[0]);
  // A lookup by DOS name while the table is only partly named must still reach the last entry.
  EXPECT_EQ(jumping.HostName(jumping.Find(expected.back())), jumping.HostName(jumping.size() - 1));
  for (uint32_t i = 0; i < jumping.size(); ++i)
    EXPECT_EQ(jumping.DosName(i), expected[i]) << jumping.HostName(i);
}

TEST(DosAliasTable, KeepsEachEntrysDirectoryFlagThroughTheSort) {
  std::mt19937 rng(7);
  pc::HostListing listing;
  std::map<std::string, bool> expected;
  for (int i = 0; i < 500; ++i) {
    // The counter at the end keeps names unique even when the random number repeats; otherwise the
    // sizes below would differ.
    std::string name = std::to_string(rng() % 1000) + " entry " + std::to_string(i);
    bool directory = rng() % 3 == 0;
    listing.Add(name, directory);
    expected[name] = directory;
  }
  AliasTable table(std::move(listing));
  ASSERT_EQ(table.size(), expected.size());
  uint32_t i = 0;
  // std::map walks its keys in the same byte order as the table, so i can count along with it. A
  // flag left at its listing position would show up here.
  for (const auto& [name, directory] : expected) {
    EXPECT_EQ(table.HostName(i), name);
    EXPECT_EQ(table.IsDirectory(i), directory) << name;
    ++i;
  }
}

TEST(DosAliasLookup, PrefersExactHostNameThenDosNameThenOtherCase) {
  // 'Y' sorts before 'y', so "MY LONG NAME.ZIP" takes MYLONG~1 and the mixed-case name MYLONG~2.
  // For the same reason the upper-case name wins when "my long name.zip" matches neither exactly.
  AliasTable table({"README.TXT", "readme.txt", "My Long Name.zip", "MY LONG NAME.ZIP", "notes"});
  struct Case {
    const char* given;
    const char* host;  // nullptr: not found
  } cases[] = {
      {"readme.txt", "readme.txt"},              // exact host name
      {"README.TXT", "README.TXT"},              // exact host name
      {"Readme.Txt", "README.TXT"},              // DOS name in another case
      {"readme~1.txt", "readme.txt"},            // alias in another case
      {"my long name.zip", "MY LONG NAME.ZIP"},  // the first of two in byte order
      {"My Long Name.zip", "My Long Name.zip"},
      {"MYLONG~2.ZIP", "My Long Name.zip"},
      {"NOTES.", "notes"},  // DOS spelling of "no extension"
      {"NOTE", nullptr},
      {"README", nullptr},
  };
  for (const Case& c : cases) {
    uint32_t i = table.Find(c.given);
    if (!c.host) {
      // A bare base does not find a name with an extension: README must not reach README.TXT.
      EXPECT_EQ(i, AliasTable::kNone) << c.given;
    } else {
      ASSERT_NE(i, AliasTable::kNone) << c.given;
      EXPECT_EQ(table.HostName(i), c.host) << c.given;
    }
  }
}

// The name given need not exist: "c" lies between "b" and "d" and leads to "d". A walk can
// therefore resume from a name that has since gone. The empty string comes before every name, and
// size() marks the end.
TEST(DosAliasLookup, AfterFindsTheNextHostName) {
  AliasTable table({"b", "d", "a"});
  EXPECT_EQ(table.After(""), 0u);
  EXPECT_EQ(table.HostName(table.After("a")), "b");
  EXPECT_EQ(table.HostName(table.After("c")), "d");
  EXPECT_EQ(table.After("d"), table.size());
}

}  // namespace
