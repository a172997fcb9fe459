// Aliases that stay: a long name keeps the alias it was first seen under while siblings
// come and go, across restarts and across processes, and a store that cannot be used
// leaves the aliases valid and velmore working.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/alias_store_file.h"
#include "host/alias_store_format.h"
#include "host/posix_files.h"
#include "pc/dos.h"
#include "pc/dos_alias_table.h"
#include "pc/dos_names.h"
#include "support/dos_listing.h"
#include "support/dos_test_tree.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One run of velmore over drive C: = root: a DOS of its own over the store in storeDir.
struct Velmore {
  Velmore(const std::string& root, const std::string& storeDir) : store(storeDir) {
    pc::DriveTable drives;
    drives.roots[2] = root;
    dos = std::make_unique<pc::Dos>(files, drives, &store);
  }
  // The host name a DOS path ends at, or "" when it names nothing.
  std::string Names(const std::string& dosPath) {
    std::string host;
    if (dos->Resolve(dosPath, host) != pc::DosError::None) return {};
    return fs::exists(host) ? fs::path(host).filename().string() : std::string();
  }
  host::PosixFiles files;
  host::AliasStoreFile store;
  std::unique_ptr<pc::Dos> dos;
};

TEST(KeptAliases, ASavedAliasNamesTheSameFolderWhateverComesBesideIt) {
  support::TempDir tree{"dos"};
  tree.File("work/Family Letters/letter.txt");
  const std::string store = tree / "config";
  EXPECT_EQ(Velmore(tree / "work", store).Names("C:\\FAMILY~1\\LETTER.TXT"), "letter.txt");

  // A sibling that sorts first with the same first letters: the sorted numbering alone would
  // give it FAMILY~1.
  tree.File("work/Family Album/photo.txt");
  EXPECT_EQ(dostest::Listing(tree / "work").substr(0, 22), "FAMILY~1\tFamily Album\n");
  {
    Velmore restarted(tree / "work", store);
    EXPECT_EQ(restarted.Names("C:\\FAMILY~1"), "Family Letters");
    EXPECT_EQ(restarted.Names("C:\\FAMILY~2"), "Family Album");
  }
  // Within one run too, while the directory changes under it.
  Velmore run(tree / "work", store);
  EXPECT_EQ(run.Names("C:\\FAMILY~2\\PHOTO.TXT"), "photo.txt");
  tree.Dir("work/Family Archive");
  EXPECT_EQ(run.Names("C:\\FAMILY~1"), "Family Letters");
  EXPECT_EQ(run.Names("C:\\FAMILY~2"), "Family Album");
  EXPECT_EQ(run.Names("C:\\FAMILY~3"), "Family Archive");

  // The alias of a name that is gone is free again, for the next name that comes.
  fs::remove_all(tree / "work/Family Letters");
  EXPECT_EQ(run.Names("C:\\FAMILY~1"), "");
  tree.Dir("work/Family Zoo");
  EXPECT_EQ(run.Names("C:\\FAMILY~1"), "Family Zoo");
  EXPECT_EQ(Velmore(tree / "work", store).Names("C:\\FAMILY~3"), "Family Archive");
}

TEST(KeptAliases, AMovedFolderKeepsItsAliasesAndANewOneAtItsPlaceDoesNot) {
  support::TempDir tree{"dos"};
  struct statx sx {};
  if (::statx(AT_FDCWD, tree.path().c_str(), 0, STATX_BTIME, &sx) != 0 ||
      !(sx.stx_mask & STATX_BTIME))
    GTEST_SKIP() << "the file system keeps no birth times: a moved folder is a new one";
  const std::string store = tree / "config";
  tree.Dir("a/box/Report Final");
  EXPECT_EQ(Velmore(tree / "a", store).Names("C:\\BOX\\REPORT~1"), "Report Final");
  tree.Dir("a/box/Report Draft");
  fs::rename(tree / "a/box", tree / "a/moved");
  // Another folder made where the first one was is seen for the first time, and takes
  // nothing of the moved one's, though it is listed first.
  tree.Dir("a/box/Report Final");
  tree.Dir("a/box/Report Draft");
  EXPECT_EQ(Velmore(tree / "a", store).Names("C:\\BOX\\REPORT~1"), "Report Draft");
  EXPECT_EQ(Velmore(tree / "a", store).Names("C:\\MOVED\\REPORT~1"), "Report Final");
  EXPECT_EQ(Velmore(tree / "a", store).Names("C:\\BOX\\REPORT~1"), "Report Draft");
}

// The kept aliases a table takes: only those still valid for their names and free.
TEST(KeptAliases, ATableTakesOnlyKeptAliasesThatStillFit) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    pc::KeptAliases kept;
    std::map<std::string, std::string> want;
  };
  const std::vector<Case> cases = {
      {"kept, and a new name takes the lowest free number",
       {"Family Album", "Family Letters", "Family Zoo"},
       {{"Family Letters", "FAMILY~1"}, {"Family Zoo", "FAMILY~3"}},
       {{"Family Album", "FAMILY~2"}, {"Family Letters", "FAMILY~1"}, {"Family Zoo", "FAMILY~3"}}},
      {"an alias of another stem is dropped",
       {"Family Album", "Family Letters"},
       {{"Family Letters", "PHOTOS~1"}},
       {{"Family Album", "FAMILY~1"}, {"Family Letters", "FAMILY~2"}}},
      {"a real name wins over a kept alias",
       {"FAMILY~1", "Family Letters"},
       {{"Family Letters", "FAMILY~1"}},
       {{"FAMILY~1", "FAMILY~1"}, {"Family Letters", "FAMILY~2"}}},
      {"one alias kept for two names goes to the first",
       {"Family Album", "Family Letters"},
       {{"Family Album", "FAMILY~1"}, {"Family Letters", "FAMILY~1"}},
       {{"Family Album", "FAMILY~1"}, {"Family Letters", "FAMILY~2"}}},
      {"numbers with a leading zero or too many digits are no aliases",
       {"Family Album", "Family Letters"},
       {{"Family Album", "FAMILY~01"}, {"Family Letters", "F~123456789"}},
       {{"Family Album", "FAMILY~1"}, {"Family Letters", "FAMILY~2"}}},
      {"a cut base of a larger number is kept, and names that are gone are ignored",
       {"Family Album", "Family Letters"},
       {{"Family Letters", "FAMIL~10"}, {"Family Gone", "FAMILY~1"}},
       {{"Family Album", "FAMILY~1"}, {"Family Letters", "FAMIL~10"}}},
      {"a real name another case already holds is kept under its alias",
       {"README.TXT", "readme.txt"},
       {{"readme.txt", "README~1.TXT"}},
       {{"README.TXT", "README.TXT"}, {"readme.txt", "README~1.TXT"}}},
      {"and keeps it when the other goes",
       {"readme.txt"},
       {{"readme.txt", "README~1.TXT"}},
       {{"readme.txt", "README~1.TXT"}}},
  };
  for (const Case& c : cases) {
    pc::HostListing listing;
    for (const std::string& n : c.names) listing.Add(n, false);
    pc::AliasTable table(std::move(listing), &c.kept);
    std::map<std::string, std::string> got;
    for (uint32_t i = 0; i < table.size(); ++i)
      got[std::string(table.HostName(i))] = std::string(table.DosName(i));
    EXPECT_EQ(got, c.want) << c.what;
    // What the table hands back to the store is every alias, and no real name.
    pc::KeptAliases back = table.Aliases();
    for (const auto& [host, alias] : back) {
      EXPECT_EQ(got[host], alias) << c.what;
      EXPECT_FALSE(pc::IsShortName(host) && pc::UpperAscii(host) == alias) << c.what;
    }
  }
}

// Aliases a store that cannot be used still gives: unique, valid, stable for the run.
void ExpectSoundAndStableForTheRun(const support::TempDir& tree, const std::string& store) {
  Velmore run(tree / "work", store);
  EXPECT_EQ(run.Names("C:\\FAMILY~1"), "Family Letters");
  tree.Dir("work/Family Album");
  EXPECT_EQ(run.Names("C:\\FAMILY~1"), "Family Letters");
  EXPECT_EQ(run.Names("C:\\FAMILY~2"), "Family Album");
  std::set<std::string> seen;
  std::istringstream lines(dostest::Listing(tree / "work", &run.store));
  for (std::string line; std::getline(lines, line);) {
    std::string dos = line.substr(0, line.find('\t'));
    EXPECT_TRUE(pc::IsShortName(dos)) << line;
    EXPECT_TRUE(seen.insert(dos).second) << line;
  }
}

TEST(KeptAliases, AStoreThatCannotBeUsedLeavesTheAliasesToTheRun) {
  for (const char* fault : {"folder is a file", "store is a folder", "lock is a folder"}) {
    SCOPED_TRACE(fault);
    support::TempDir tree{"dos"};
    tree.Dir("work/Family Letters");
    const std::string store = tree / "config";
    if (std::string(fault) == "folder is a file") tree.File("config");
    if (std::string(fault) == "store is a folder") tree.Dir("config/.aliases");
    if (std::string(fault) == "lock is a folder") tree.Dir("config/.aliases.lock");
    std::string why;
    EXPECT_FALSE(host::AliasStoreFile(store).Check(why));
    EXPECT_FALSE(why.empty());
    ExpectSoundAndStableForTheRun(tree, store);
  }
}

TEST(KeptAliases, ACorruptStoreCountsAsEmptyAndIsMended) {
  for (const std::string& bytes :
       {std::string("\x00\xff garbage", 10), std::string("velmore aliases 1\nwrites 3\ndir 1 2"),
        std::string("velmore aliases 1\nwrites 1\ndir 0 0 0 0 99999999\n/\0", 46)}) {
    support::TempDir tree{"dos"};
    tree.Dir("work/Family Letters");
    const std::string store = tree / "config";
    tree.File("config/.aliases", bytes);
    ExpectSoundAndStableForTheRun(tree, store);
    host::StoredAliases read;
    EXPECT_TRUE(host::ParseAliasStore(tree.Read("config/.aliases"), read));
    EXPECT_EQ(Velmore(tree / "work", store).Names("C:\\FAMILY~1"), "Family Letters");
  }
}

TEST(KeptAliases, TheStoreStaysBoundedAndDropsTheOldestFirst) {
  host::StoredAliases s;
  for (uint64_t i = 0; i < 6; ++i)
    s.dirs.push_back(
        {1, i, 0, 10 - i, "/d" + std::to_string(i), {{"a b", "AB~1"}, {"c d", "CD~1"}}});
  host::BoundAliasStore(s, 4, 100);
  ASSERT_EQ(s.dirs.size(), 4u);
  EXPECT_EQ(s.dirs.back().path, "/d3");
  host::BoundAliasStore(s, 4, 5);
  ASSERT_EQ(s.dirs.size(), 2u);
  EXPECT_EQ(s.dirs.back().path, "/d1");
  host::StoredAliases back;
  ASSERT_TRUE(host::ParseAliasStore(host::FormatAliasStore(s), back));
  EXPECT_EQ(host::FormatAliasStore(back), host::FormatAliasStore(s));
}

int Spawn(std::vector<std::string> args, pid_t& pid) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
}

// Four processes make names of one stem in one folder at once, each listing after every
// name it made: a name has one alias in every listing of every process.
TEST(KeptAliases, ProcessesThatChangeOneFolderAtOnceAgree) {
  support::TempDir tree{"dos"};
  tree.Dir("work");
  const std::string store = tree / "config";
  std::vector<pid_t> pids(4);
  for (size_t k = 0; k < pids.size(); ++k)
    ASSERT_EQ(Spawn({VELMORE_DOS_LISTING_CHILD, tree / "work", tree / ("out" + std::to_string(k)),
                     store, "Letter from " + std::string(1, static_cast<char>('a' + k)), "12"},
                    pids[k]),
              0);
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<std::string, std::string> aliasOf;
  size_t listings = 0;
  for (size_t k = 0; k < pids.size(); ++k) {
    std::istringstream lines(tree.Read("out" + std::to_string(k)));
    std::set<std::string> inThisListing;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) {
        ++listings;
        inThisListing.clear();
        continue;
      }
      size_t tab = line.find('\t');
      std::string dos = line.substr(0, tab), host = line.substr(tab + 1);
      EXPECT_TRUE(inThisListing.insert(dos).second) << "twice in one listing: " << dos;
      auto [it, fresh] = aliasOf.emplace(host, dos);
      EXPECT_EQ(it->second, dos) << host;
    }
  }
  EXPECT_EQ(aliasOf.size(), 48u);
  EXPECT_EQ(listings, 48u);
  // A later process sees them all as they were given.
  host::AliasStoreFile later(store);
  std::istringstream last(dostest::Listing(tree / "work", &later));
  for (std::string line; std::getline(last, line);) {
    size_t tab = line.find('\t');
    EXPECT_EQ(aliasOf[line.substr(tab + 1)], line.substr(0, tab));
  }
}

}  // namespace
