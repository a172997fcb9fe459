// Find first/next over a real directory holding aliased, hidden, read-only, fifo and
// socket entries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "support/dos_test_tree.h"
#include "host/posix_files.h"
#include "pc/dos.h"

namespace {

using support::TempDir;
using pc::DosError;

// One entry as a search gave it out. The defaulted comparison lets whole vectors be compared at
// once, so a test on a list also fixes the order of the entries.
struct Seen {
  std::string name;
  std::string host;
  int attr;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails; the attribute prints
// in hex to match the constants below.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.name << "(" << s.host << ", " << std::hex << s.attr << ")";
}

class DosFind : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first two names differ only in case, so the host file system must tell case apart;
    // otherwise the second would replace the first.
    for (const char* f : {"readme.txt", "README.TXT", "archive.tar.zip", ".hidden.zip"})
      tree.File(std::string("c/LIST/") + f, f);
    tree.File("c/LIST/My Long Name.zip", std::string(1234, 'z'));
    tree.File("c/LIST/locked.txt");
    tree.ReadOnly("c/LIST/locked.txt");
    tree.Dir("c/LIST/Sub Dir");
    // The fifo, the dangling link and the socket appear in no expected list: a search has to pass
    // over them even with attribute 0x3F.
    ASSERT_EQ(::mkfifo((tree / "c/LIST/fifo").c_str(), 0666), 0);
    ASSERT_EQ(::symlink("nowhere", (tree / "c/LIST/dangling").c_str()), 0);
    MakeSocket(tree / "c/LIST/sock");
    // Drives count from A as 0, so index 2 is C. It is the only root set, which leaves Q: without
    // one.
    drives.roots[2] = tree / "c";
    dos = std::make_unique<pc::Dos>(files, drives);
    ASSERT_EQ(dos->StartAt(tree / "c"), DosError::None);
  }
  // The descriptor stays open for the whole test and is closed only here; -1 means that no socket
  // was made.
  void TearDown() override {
    if (sock_ >= 0) ::close(sock_);
  }
  void MakeSocket(const std::string& path) {
    sock_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock_, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less, because the copy below takes size() + 1 bytes to bring the closing NUL along.
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Binding is what makes the directory entry; a socket that is only opened has no name in the
    // tree.
    ASSERT_EQ(::bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  // Runs one search to its end and returns what it gave, in order. A caller that expects the first
  // call to fail passes first, which receives that call's own result.
  std::vector<Seen> List(const std::string& pattern, uint8_t attr, DosError* first = nullptr) {
    std::vector<Seen> out;
    pc::FindState state;
    pc::FindResult r;
    DosError e = dos->FindFirst(pattern, attr, state, r);
    // Saved before the loop, which overwrites e with each later result.
    if (first) *first = e;
    for (; e == DosError::None; e = dos->FindNext(state, r))
      out.push_back({r.name, r.hostName, r.attr});
    // If the first call failed, the loop did not run and e still holds that error. Otherwise the
    // search must have ended with NoMoreFiles. Without first, an opening error such as
    // PathNotFound therefore fails here.
    EXPECT_EQ(e, first && *first != DosError::None ? *first : DosError::NoMoreFiles) << pattern;
    // A finished or failed search stays finished when it is asked again.
    EXPECT_EQ(dos->FindNext(state, r), DosError::NoMoreFiles) << pattern;
    return out;
  }

  TempDir tree{"dos"};
  host::PosixFiles files;
  pc::DriveTable drives;
  // Declared after files and drives, from which it is built, so it is destroyed before them.
  std::unique_ptr<pc::Dos> dos;
  int sock_ = -1;
};

// The attribute is a sum of DOS bits: 0x01 read-only, 0x02 hidden, 0x10 directory, 0x20 archive.
// Here a leading dot gives hidden, so 0x02 + 0x20 = 0x22.
const Seen kHidden{"HIDDEN~1.ZIP", ".hidden.zip", 0x22};
const Seen kLong{"MYLONG~1.ZIP", "My Long Name.zip", 0x20};
const Seen kUpper{"README.TXT", "README.TXT", 0x20};
const Seen kSub{"SUBDIR~1", "Sub Dir", 0x10};
const Seen kArchive{"ARCHIV~1.ZIP", "archive.tar.zip", 0x20};
const Seen kLocked{"LOCKED.TXT", "locked.txt", 0x21};
// Byte order puts 'R' (0x52) before 'r' (0x72), so README.TXT keeps the plain name and this one
// gets the number.
const Seen kLower{"README~1.TXT", "readme.txt", 0x20};

// The requested attributes add hidden entries and directories to the ordinary files; they do not
// demand a bit. Thus 0x00 still gives locked.txt, though its own value is 0x21, while Sub Dir
// needs 0x10 and .hidden.zip needs 0x02. The mask is held against the DOS name, so "*" finds only
// SUBDIR~1, which has no extension, and "readme.*" misses README~1.TXT.
TEST_F(DosFind, MasksAndAttributesInHostNameOrder) {
  struct Case {
    const char* pattern;
    uint8_t attr;
    std::vector<Seen> expected;
  } cases[] = {
      {"C:\\LIST\\*.*", 0x27, {kHidden, kLong, kUpper, kArchive, kLocked, kLower}},
      {"C:\\LIST\\*.*", 0x3F, {kHidden, kLong, kUpper, kSub, kArchive, kLocked, kLower}},
      {"C:\\LIST\\*.*", 0x00, {kLong, kUpper, kArchive, kLocked, kLower}},
      {"C:\\LIST\\*.*", 0x10, {kLong, kUpper, kSub, kArchive, kLocked, kLower}},
      {"C:\\LIST\\*.*", 0x02, {kHidden, kLong, kUpper, kArchive, kLocked, kLower}},
      {"C:\\LIST\\*.zip", 0x27, {kHidden, kLong, kArchive}},
      {"C:\\LIST\\*.zip", 0x3F, {kHidden, kLong, kArchive}},
      {"C:\\LIST\\*.ZIP", 0x00, {kLong, kArchive}},
      {"C:\\LIST\\*", 0x3F, {kSub}},
      {"C:\\LIST\\readme.*", 0x3F, {kUpper}},
      {"C:\\LIST\\README~?.T?T", 0x00, {kLower}},
      {"C:\\LIST\\Sub Dir", 0x10, {kSub}},
      {"C:\\LIST\\SUBDIR~1", 0x00, {}},
  };
  for (const Case& c : cases) {
    DosError first;
    std::vector<Seen> got = List(c.pattern, c.attr, &first);
    EXPECT_EQ(got, c.expected) << c.pattern << " attr " << int(c.attr);
    // With nothing to give, the first call itself reports NoMoreFiles; PathNotFound is kept for a
    // directory that cannot be searched.
    EXPECT_EQ(first, c.expected.empty() ? DosError::NoMoreFiles : DosError::None) << c.pattern;
  }
}

TEST_F(DosFind, TheDirectoryPartResolvesAsAnyPath) {
  std::vector<Seen> zips = {kLong, kArchive};
  // The patterns without a leading backslash depend on this: "*.ZIP", "C:*.zip" and ".\*.zip"
  // start from the current directory of the drive.
  ASSERT_EQ(dos->ChangeDir("LIST"), DosError::None);
  for (const char* pattern : {"*.ZIP", "C:*.zip", ".\\*.zip", "\\list\\*.zip", "C:/LIST/*.zip",
                              "..\\LIST\\*.ZIP", "\\LIST\\..\\LIST\\*.ZIP"})
    EXPECT_EQ(List(pattern, 0), zips) << pattern;
}

TEST_F(DosFind, ReportsSizeAndLocalTime) {
  struct tm tm {};
  tm.tm_year = 2021 - 1900;
  // Months count from 0 in struct tm, so 5 is June, which the packed date below holds as 6.
  tm.tm_mon = 5;
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 30;
  // A negative value lets mktime work out whether daylight saving applies, so the hour comes back
  // as 13 in any time zone.
  tm.tm_isdst = -1;
  struct timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tree / "c/LIST/My Long Name.zip").c_str(), times, 0), 0);
  pc::FindState state;
  pc::FindResult r;
  ASSERT_EQ(dos->FindFirst("\\LIST\\MYLONG~1.ZIP", 0, state, r), DosError::None);
  EXPECT_EQ(r.size, 1234u);
  // Hours start at bit 11, minutes at bit 5, and seconds are held in steps of two: 26624 + 1440 +
  // 15 = 28079.
  EXPECT_EQ(r.time, (13 << 11) | (45 << 5) | (30 / 2));
  EXPECT_EQ(r.date, ((2021 - 1980) << 9) | (6 << 5) | 15);
}

// A directory part that is missing, has no drive or is no directory gives PathNotFound. One that
// exists but yields no match gives NoMoreFiles, as does an empty name after the last backslash.
TEST_F(DosFind, MissingOrUnlistableDirectoriesEndTheSearch) {
  struct Case {
    const char* pattern;
    DosError error;
  } cases[] = {
      {"C:\\NOSUCH\\*.*", DosError::PathNotFound},
      {"Q:\\*.*", DosError::PathNotFound},
      {"C:\\LIST\\README.TXT\\*.*", DosError::PathNotFound},
      {"C:\\LIST\\fifo\\*.*", DosError::PathNotFound},
      {"C:\\LIST\\*.xyz", DosError::NoMoreFiles},
      {"C:\\LIST\\", DosError::NoMoreFiles},
  };
  for (const Case& c : cases) {
    pc::FindState state;
    pc::FindResult r;
    EXPECT_EQ(dos->FindFirst(c.pattern, 0x3F, state, r), c.error) << c.pattern;
    EXPECT_EQ(dos->FindNext(state, r), DosError::NoMoreFiles) << c.pattern;
  }
}

TEST_F(DosFind, AnUnreadableDirectoryEndsTheSearch) {
  dostest::CountingFiles counting;
  // The directory exists but its listing is made to fail, which works for root too, unlike the
  // permission test below.
  counting.unreadable.insert(tree / "c/LIST");
  pc::Dos other(counting, drives);
  pc::FindState state;
  pc::FindResult r;
  EXPECT_EQ(other.FindFirst("C:\\LIST\\*.*", 0x3F, state, r), DosError::PathNotFound);
  EXPECT_EQ(other.FindNext(state, r), DosError::NoMoreFiles);
}

TEST_F(DosFind, ADirectoryWithoutReadPermissionEndsTheSearch) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any directory; see AnUnreadableDirectory...";
  ASSERT_EQ(::chmod((tree / "c/LIST/Sub Dir").c_str(), 0), 0);
  pc::FindState state;
  pc::FindResult r;
  EXPECT_EQ(dos->FindFirst("C:\\LIST\\SUBDIR~1\\*.*", 0x3F, state, r), DosError::PathNotFound);
}

// A search goes on by its place in host name order, not by a count of entries. The first two
// results are .hidden.zip and "My Long Name.zip"; "AAA new.txt" sorts between them and is missed,
// while "new file.txt" sorts later and is found. A count would give "My Long Name.zip" twice.
TEST_F(DosFind, ASearchGoesOnAfterTheDirectoryChanged) {
  pc::FindState state;
  pc::FindResult r;
  ASSERT_EQ(dos->FindFirst("\\LIST\\*.*", 0x3F, state, r), DosError::None);
  std::vector<std::string> hosts = {r.hostName};
  ASSERT_EQ(dos->FindNext(state, r), DosError::None);
  hosts.push_back(r.hostName);
  // Listed anew while the search runs: an entry before the position and one after it.
  tree.File("c/LIST/AAA new.txt");
  tree.File("c/LIST/new file.txt");
  std::string host;
  // Resolving the new alias shows that the directory has been read again before the search
  // resumes.
  ASSERT_EQ(dos->Resolve("\\LIST\\NEWFIL~1.TXT", host), DosError::None);
  ASSERT_EQ(host, tree / "c/LIST/new file.txt");
  for (DosError e = dos->FindNext(state, r); e == DosError::None; e = dos->FindNext(state, r))
    hosts.push_back(r.hostName);
  std::vector<std::string> expected = {".hidden.zip",  "My Long Name.zip", "README.TXT",
                                       "Sub Dir",      "archive.tar.zip",  "locked.txt",
                                       "new file.txt", "readme.txt"};
  EXPECT_EQ(hosts, expected);
}

// Kind and read-only bit come from the target: the link to locked.txt carries 0x21. Leaving
// directories out does not renumber the rest, so the file stays LINKTO~2 in the second list.
TEST_F(DosFind, ALinkCountsAsWhatItPointsTo) {
  ASSERT_EQ(::symlink("Sub Dir", (tree / "c/LIST/link to dir").c_str()), 0);
  ASSERT_EQ(::symlink("locked.txt", (tree / "c/LIST/link to file").c_str()), 0);
  const Seen toDir{"LINKTO~1", "link to dir", 0x10};
  const Seen toFile{"LINKTO~2", "link to file", 0x21};
  EXPECT_EQ(List("C:\\LIST\\LINK*.*", 0x10), (std::vector<Seen>{toDir, toFile}));
  EXPECT_EQ(List("C:\\LIST\\LINK*.*", 0x00), (std::vector<Seen>{toFile}));
}

// A search looks at the host once for each entry it gives out and for nothing else: not
// for the directories or hidden names its attributes pass over.
TEST_F(DosFind, LooksAtTheHostOnlyForWhatItGivesOut) {
  ASSERT_EQ(::symlink("Sub Dir", (tree / "c/LIST/link to dir").c_str()), 0);
  tree.Dir("c/LIST/.hidden dir");
  dostest::CountingFiles counting;
  pc::Dos other(counting, drives);
  for (int attr : {0x00, 0x02, 0x10, 0x27, 0x3F}) {
    // Reset for each search, whereas the count of listings runs on over all five.
    counting.stats = 0;
    int results = 0;
    pc::FindState state;
    pc::FindResult r;
    for (DosError e = other.FindFirst("C:\\LIST\\*.*", static_cast<uint8_t>(attr), state, r); e == DosError::None;
         e = other.FindNext(state, r))
      ++results;
    // Keeps the next check from passing as 0 equal to 0.
    EXPECT_GT(results, 0);
    EXPECT_EQ(counting.stats, results) << "attr " << attr;
  }
  EXPECT_EQ(counting.lists[tree / "c/LIST"], 5);  // once a search, the stamp being fresh
}

// A search by the listing alone gives the entries a full one gives, in the same order and
// with the same kind, but looks at none of them: no read-only bit, size or time.
TEST_F(DosFind, AListingSearchGivesTheSameEntriesWithoutLookingAtThem) {
  ASSERT_EQ(::symlink("Sub Dir", (tree / "c/LIST/link to dir").c_str()), 0);
  ASSERT_EQ(::symlink("locked.txt", (tree / "c/LIST/link to file").c_str()), 0);
  dostest::CountingFiles counting;
  pc::Dos other(counting, drives);
  // The detail is given only to FindFirst; the calls to FindNext go on in the same way from the
  // state.
  auto search = [&](const char* pattern, uint8_t attr, pc::FindDetail detail) {
    std::vector<pc::FindResult> out;
    pc::FindState state;
    pc::FindResult r;
    for (DosError e = other.FindFirst(pattern, attr, state, r, detail); e == DosError::None;
         e = other.FindNext(state, r))
      out.push_back(r);
    return out;
  };
  for (const char* pattern : {"C:\\LIST\\*.*", "C:\\LIST\\*.ZIP", "C:\\LIST\\LINK*.*",
                              "C:\\LIST\\locked.txt", "C:\\LIST\\Sub Dir"}) {
    for (uint8_t attr : std::vector<uint8_t>{0x00, 0x02, 0x10, 0x3F}) {
      const std::vector<pc::FindResult> full = search(pattern, attr, pc::FindDetail::Full);
      // Cleared after the full search, so that the count covers the listing search alone.
      counting.stats = 0;
      const std::vector<pc::FindResult> listed = search(pattern, attr, pc::FindDetail::Listing);
      EXPECT_EQ(counting.stats, 0) << pattern;
      // Must stop the test on a mismatch, because the loop below indexes both vectors by the size
      // of one.
      ASSERT_EQ(listed.size(), full.size()) << pattern << " attr " << int(attr);
      for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(listed[i].name, full[i].name) << pattern;
        EXPECT_EQ(listed[i].hostName, full[i].hostName) << pattern;
        // For locked.txt the full search gives 0x21 and the listing 0x20.
        EXPECT_EQ(listed[i].attr, full[i].attr & ~pc::kAttrReadOnly) << full[i].hostName;
        EXPECT_EQ(listed[i].size, 0u) << full[i].hostName;
      }
    }
  }
}

// The calls are interleaved so that a position kept in the shared Dos rather than in each
// FindState would show. The zip search also ends while the other still has an entry to give.
TEST_F(DosFind, TwoSearchesDoNotDisturbEachOther) {
  pc::FindState zips, texts;
  pc::FindResult z, t;
  ASSERT_EQ(dos->FindFirst("\\LIST\\*.ZIP", 0, zips, z), DosError::None);
  ASSERT_EQ(dos->FindFirst("\\LIST\\*.TXT", 0, texts, t), DosError::None);
  EXPECT_EQ(z.name, "MYLONG~1.ZIP");
  EXPECT_EQ(t.name, "README.TXT");
  ASSERT_EQ(dos->FindNext(zips, z), DosError::None);
  ASSERT_EQ(dos->FindNext(texts, t), DosError::None);
  EXPECT_EQ(z.name, "ARCHIV~1.ZIP");
  EXPECT_EQ(t.name, "LOCKED.TXT");
  EXPECT_EQ(dos->FindNext(zips, z), DosError::NoMoreFiles);
  ASSERT_EQ(dos->FindNext(texts, t), DosError::None);
  EXPECT_EQ(t.name, "README~1.TXT");
}

}  // namespace
