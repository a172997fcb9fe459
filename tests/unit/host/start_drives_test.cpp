// The drive table velmore starts with, and its hand-over to the programs it runs.
#include <gtest/gtest.h>

#include <string>

#include "host/drive_handover.h"
#include "host/start_drives.h"

namespace {

// roots is indexed by drive letter from A = 0, so C is 2, D is 3 and V is 21.
TEST(StartDrives, WithoutTheVariableTheStartFolderIsDAndTheOwnFolderV) {
  struct Case {
    const char* start;
    const char* own;
    const char* c;
    const char* d;
    const char* v;
  };
  // A start folder of "/" is already C, so D stays empty; an empty own folder leaves V empty and
  // ownDrive at '\0'.
  for (const Case& k : {Case{"/home/me/My Documents", "/home/me/.config/velmore", "/",
                             "/home/me/My Documents", "/home/me/.config/velmore"},
                        Case{"/", "/root/.config/velmore", "/", "", "/root/.config/velmore"},
                        Case{"/srv/x", "", "/", "/srv/x", ""}}) {
    host::StartDrives s;
    std::string error;
    ASSERT_TRUE(host::ChooseStartDrives(nullptr, k.start, k.own, s, error));
    EXPECT_EQ(s.table.roots[2], k.c) << k.start;
    EXPECT_EQ(s.table.roots[3], k.d) << k.start;
    EXPECT_EQ(s.table.roots['V' - 'A'], k.v) << k.start;
    EXPECT_EQ(s.ownDrive, *k.own ? 'V' : '\0') << k.start;
  }
  // The variable rules alone: no start drive, no drive of velmore's own.
  host::StartDrives s;
  std::string error;
  ASSERT_TRUE(host::ChooseStartDrives("E=/", "/srv/x", "/root/.config/velmore", s, error));
  EXPECT_EQ(s.table.roots[2], "/");
  EXPECT_EQ(s.table.roots[3], "");
  EXPECT_EQ(s.table.roots[4], "/");
  EXPECT_EQ(s.ownDrive, '\0');
  EXPECT_FALSE(host::ChooseStartDrives("D", "/srv/x", "", s, error));
}

TEST(DriveHandover, EveryRootTravelsWholeAndAnythingElseIsRefused) {
  pc::DriveTable t;
  t.roots[2] = "/";
  // This root contains text that looks like separators and a further entry, "D9:/x"; the length
  // written before each root lets it come back unchanged.
  t.roots[3] = "/home/me/a;b=c/D9:/x";
  t.roots[25] = "/z";
  const std::string text = host::FormatHandedDrives(t);
  pc::DriveTable back;
  ASSERT_TRUE(host::ParseHandedDrives(text, back)) << text;
  EXPECT_EQ(back.roots, t.roots);
  // An entry is a capital letter, a length, a colon and that many bytes. C2:/ promises two bytes
  // but has one, C1:xD1:/ has a root without a leading slash, and C1:/C1:/ names one drive twice.
  for (const char* bad : {"C", "C1", "C1/", "C2:/", "c1:/", "C0:", "C1:xD1:/", "C1:/C1:/",
                          "C99999999999999999999:/", "C-1:/"})
    EXPECT_FALSE(host::ParseHandedDrives(bad, back)) << bad;
  // Empty text is a valid table without drives, not an error.
  EXPECT_TRUE(host::ParseHandedDrives("", back));
}

}  // namespace
