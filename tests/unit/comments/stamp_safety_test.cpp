// Every way a stamp can fail leaves the archive as it was and nothing beside it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comments/comment_file.h"
#include "comments/stamp_archive.h"
#include "ui/toolkit.h"
#include "comments_fixture.h"

namespace {

using namespace commtest;
using comments::StampComment;
using vpc::A;
using vpc::FileStep;

// Makes stamps and comment reads fail through file modes, missing files, short space or one chosen
// file step, then compares the archive with a copy taken beforehand and lists its directory. The
// fixture's virtual PC is shared by the helpers: v.files sets the faults and counts bytes, and the
// console shows which message came. The new archive is built apart and renamed over the old one,
// so a failure up to the rename must leave the old bytes, while one after it leaves the new. The
// last tests repeat the space cases on a real tmpfs.
const std::vector<std::string> kJustTheArchive = {"A.ZIP"};

// Looks for the title, white on red, in its fixed place. It holds while the box is still on the
// screen: a stamp that gets its key clears the box away, so callers give that stamp no key.
bool ShowsDiskErrorBox(vpc::VirtualPc& v) {
  return v.Text(33, 9, 17) == "FILE/DISK Error !" && v.Attr(33, 9) == A(15, 4);
}

// Reads the comment file into a comment that held "kept", with Enter ready for the box;
// whether the read returned.
bool ReadIntoKept(vpc::VirtualPc& v, StampComment& c) {
  // The four letters let a caller tell a text that was left alone, Length 4, from one that was
  // read as empty.
  c = CommentOf("kept");
  // The key must be queued before the read starts, as the box waits for it inside Run.
  v.Key(13);
  return v.Run([&] { comments::ReadCommentFile(*v.app, c); });
}

TEST_F(CommentsTest, ReadOnlyOrMissingArchiveGivesTheDiskErrorBoxAndCopiesNothing) {
  MakeZip("A.ZIP", {400});
  const std::string old = Archive("A.ZIP");
  // A rename needs write access to the directory and not to the file it replaces, so this mode
  // would not stop the replacement by itself; the stamp has to refuse.
  ASSERT_EQ(::chmod(ZipPath("A.ZIP").c_str(), 0444), 0);
  EXPECT_FALSE(Stamp("A.ZIP", CommentOf("x")));
  EXPECT_TRUE(ShowsDiskErrorBox(v));
  EXPECT_TRUE(Archive("A.ZIP") == old);
  EXPECT_EQ(Listing(), kJustTheArchive);
  // Both counters are unsigned, so a sum of zero means that each of them is zero.
  EXPECT_EQ(v.files.copiedBytes + v.files.writtenBytes, 0u);

  EXPECT_FALSE(Stamp("NONE.ZIP", CommentOf("x")));
  EXPECT_TRUE(ShowsDiskErrorBox(v));
  EXPECT_EQ(Listing(), kJustTheArchive);
}

TEST_F(CommentsTest, AfterTheDiskErrorBoxTheScreenIsClearedInTheFullWindow) {
  // The key given by the 1 closes the box, so the run ends and returns true although nothing was
  // stamped.
  EXPECT_TRUE(Stamp("NONE.ZIP", CommentOf("x"), true, 1));
  EXPECT_EQ(v.Row(9), std::string(80, ' '));
  // The window's edges count from 0, so 24 is the last of 25 rows, while WhereX and WhereY count
  // from 1.
  EXPECT_EQ(v.pc->console.WindowLeft(), 0);
  EXPECT_EQ(v.pc->console.WindowBottom(), 24);
}

TEST_F(CommentsTest, OnTheClearedScreenTheClosingBlanksGoWhereTheCursorStands) {
  // The cleared screen leaves the cursor on row 1, which has no line two above it.
  EXPECT_TRUE(Stamp("NONE.ZIP", CommentOf("x"), true, 1));
  // Two rows up from row 1 would leave the screen, so the row stays 1; the 65 blanks still move
  // the cursor to column 66.
  EXPECT_EQ(v.pc->console.WhereY(), 1);
  EXPECT_EQ(v.pc->console.WhereX(), 66);
  EXPECT_EQ(v.Row(1), std::string(80, ' '));
}

TEST_F(CommentsTest, ReadOnlyOrMissingCommentFileIsUnusableWithTheBox) {
  v.WriteFile("PK/RO.TXT", "read only");
  // A comment file is just read, yet one without write permission is refused in the same way as a
  // missing one.
  ASSERT_EQ(::chmod((v.root() / "PK/RO.TXT").c_str(), 0444), 0);
  for (const char* file : {"C:\\PK\\RO.TXT", "C:\\PK\\MISSING.TXT"}) {
    SCOPED_TRACE(file);
    v.app->vars.CommentFile = file;
    StampComment c;
    ASSERT_TRUE(ReadIntoKept(v, c));
    EXPECT_TRUE(c.Unusable);
    EXPECT_EQ(c.Length, 4);  // the earlier text stays
    EXPECT_TRUE(ShowsDiskErrorBox(v));
    // Unlike the stamp, the read leaves the box on the screen after its key and puts the cursor at
    // the start of row 15.
    EXPECT_EQ(v.pc->console.WhereY(), 15);
    EXPECT_EQ(v.pc->console.WhereX(), 1);
  }
}

TEST_F(CommentsTest, ACommentFileThatCannotBeReadIsUnusableNotEmpty) {
  v.WriteFile("PK/C.TXT", "the comment");
  v.app->vars.CommentFile = "C:\\PK\\C.TXT";
  // The file is there, but reading it fails. Taking that for an empty comment would be harmful,
  // because stamping with an empty comment strips the one in the archive.
  v.files.failing = {FileStep::Read};
  StampComment c;
  ASSERT_TRUE(ReadIntoKept(v, c));
  EXPECT_TRUE(c.Unusable);
  EXPECT_EQ(c.Length, 4);  // the earlier text stays
  EXPECT_TRUE(ShowsDiskErrorBox(v));
}

TEST_F(CommentsTest, CommentFileBytesAreTakenAsTheyAreAndTheSignatureMakesItUnusable) {
  struct Case {
    std::string bytes;
    bool unusable;
  } cases[] = {
      {"line\r\nnext\x1a after eof mark", false},
      {"", false},
      {std::string("text PK\x05\x06 more", 15), true},
      {Filler(2046) + std::string("PK\x05\x06", 4), false},  // past the 2,048 bytes read
      {Filler(2044) + std::string("PK\x05\x06", 4), true},
  };
  // The limit, traced: after 2,046 bytes of filler just "PK" falls within the 2,048 bytes read, so
  // there is no signature; after 2,044 its last byte is the last one read. The byte 0x1A does not
  // end the text, and an empty file stays usable because it stands for stripping.
  for (const Case& c : cases) {
    v.WriteFile("PK/C.TXT", c.bytes);
    v.app->vars.CommentFile = "C:\\PK\\C.TXT";
    StampComment got;
    // No key is queued here, so the read must return without a wait even when it finds the
    // signature.
    ASSERT_TRUE(v.Run([&] { comments::ReadCommentFile(*v.app, got); }));
    EXPECT_EQ(got.Unusable, c.unusable) << Hex(c.bytes.substr(0, 20));
    size_t n = std::min<size_t>(c.bytes.size(), 2048);
    EXPECT_EQ(got.Length, static_cast<int16_t>(n));
    EXPECT_EQ(std::string(got.Text.begin(), got.Text.begin() + static_cast<long>(n)), c.bytes.substr(0, n));
  }
}

TEST_F(CommentsTest, ANewZipThatIsNotOursIsNeverTouchedNorInTheWay) {
  MakeZip("A.ZIP", {400});
  // The text is no ZIP, so any use of this file as a work file would show in its bytes.
  PutArchive("new.zip", "the user's own");
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("x"), true));
  EXPECT_EQ(Judge(ZipPath("A.ZIP")).pythonComment, Hex("x"));
  EXPECT_EQ(Archive("new.zip"), "the user's own");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ZIP", "new.zip"}));
}

TEST_F(CommentsTest, AnArchiveNamedNewZipIsStampedLikeAnyOther) {
  // DOS names ignore case, so a result built under the name new.zip would overwrite the very
  // archive it is copied from.
  MakeZip("NEW.ZIP", {400});
  EXPECT_TRUE(Stamp("NEW.ZIP", CommentOf("itself"), true));
  EXPECT_EQ(Judge(ZipPath("NEW.ZIP")).pythonComment, Hex("itself"));
  EXPECT_EQ(Listing(), std::vector<std::string>{"NEW.ZIP"});
}

// The stamped archive is a new file: another hard link to the old one keeps the old bytes.
TEST_F(CommentsTest, AnArchiveWithASecondHardLinkIsStampedAndTheOtherNameKeepsTheOld) {
  MakeZip("A.ZIP", {400}, "old\n");
  const std::string old = Archive("A.ZIP");
  // Both names now lead to one inode. Writing in place would change both; a rename gives A.ZIP a
  // new inode and leaves B.ZIP with the old one.
  ASSERT_EQ(::link(ZipPath("A.ZIP").c_str(), ZipPath("B.ZIP").c_str()), 0);
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("new"), true));
  EXPECT_EQ(Judge(ZipPath("A.ZIP")).pythonComment, Hex("new"));
  EXPECT_TRUE(Archive("B.ZIP") == old);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ZIP", "B.ZIP"}));
}

TEST_F(CommentsTest, FreeSpaceOfExactlySizePlus4096IsEnoughAndOneByteLessIsNot) {
  MakeZip("A.ZIP", {400});
  const std::string old = Archive("A.ZIP");
  // The stamp asks for the archive's size plus 4,096 bytes. A comment file gives at most 2,048
  // bytes, so the new copy fits within that margin.
  v.files.freeBytes = old.size() + 4096 - 1;
  v.pc->console.ClrScr();
  EXPECT_FALSE(Stamp("A.ZIP", CommentOf("x"), true));
  EXPECT_EQ(v.Text(22, 11, 38), "!! NOT ENOUGH ROOM ON CURRENT DRIVE !!");
  EXPECT_EQ(v.Attr(22, 11), A(12, 0));
  EXPECT_EQ(v.Text(26, 14, 31), "PRESS Any Key To Continue . . .");  // after a second line end
  EXPECT_TRUE(Archive("A.ZIP") == old);
  EXPECT_EQ(Listing(), kJustTheArchive);

  v.files.freeBytes = old.size() + 4096;
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("x"), true));
  EXPECT_EQ(Judge(ZipPath("A.ZIP")).pythonComment, Hex("x"));
}

TEST_F(CommentsTest, NoRoomChirpsBeforeItsKeyWaitAsWellAsTheWaitItself) {
  ASSERT_TRUE(v.Run([&] { ui::AlertChirp(*v.ui); }));
  // The length of one chirp is measured, so the counts below hold whatever number of tones it has.
  const size_t chirp = v.host.tones.size();
  ASSERT_GT(chirp, 0u);
  MakeZip("A.ZIP", {400});
  const std::string old = Archive("A.ZIP");
  PutArchive("NOSIG.ZIP", Filler(300));
  struct Case {
    const char* name;
    uint64_t freeBytes;
    size_t chirps;
  } cases[] = {
      {"A.ZIP", old.size() + 4096 - 1, 2},  // no room
      {"NOSIG.ZIP", 1 << 30, 1},            // not found: the key wait's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tones add up over runs, so each case has to start from none.
    v.host.tones.clear();
    v.files.freeBytes = c.freeBytes;
    EXPECT_FALSE(Stamp(c.name, CommentOf("x"), true));
    EXPECT_EQ(v.host.tones.size(), c.chirps * chirp);
  }
}

// A failure at each step of the replace: the archive is the old one, no file is left.
TEST_F(CommentsTest, AFailureAtAnyStepLeavesTheArchiveAsItWas) {
  // SyncDirectory is not among these steps: it comes after the rename, when the old archive is
  // already replaced, and has its own test below.
  const FileStep steps[] = {FileStep::CreateTemporary, FileStep::CopyRange,
                            FileStep::CopyAttributes,  FileStep::Sync,
                            FileStep::Publish,         FileStep::Close,
                            FileStep::RenameReplacing};
  // Made once for all the steps, since each failure must hand the next one the same archive.
  MakeZip("A.ZIP", {30000, 5000}, "old\n");
  const std::string old = Archive("A.ZIP");
  for (FileStep step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    v.files.failing = {step};
    EXPECT_FALSE(Stamp("A.ZIP", CommentOf("new")));
    EXPECT_TRUE(ShowsDiskErrorBox(v));
    EXPECT_TRUE(Archive("A.ZIP") == old);
    EXPECT_EQ(Listing(), kJustTheArchive);
  }
}

TEST_F(CommentsTest, ADiskThatFillsPartWayLeavesTheArchiveUntouched) {
  MakeZip("A.ZIP", {30000, 5000}, "old\n");
  const std::string old = Archive("A.ZIP");
  // Full in the middle of the copy, and with the copy done but not the comment.
  for (uint64_t room : {uint64_t{1000}, uint64_t{old.size() - 5}}) {
    v.files.roomLeft = room;
    EXPECT_FALSE(Stamp("A.ZIP", CommentOf("a comment longer than the room")));
    // The space check has passed by now, so the disk error box is expected and not the message
    // about room.
    EXPECT_TRUE(ShowsDiskErrorBox(v));
    EXPECT_TRUE(Archive("A.ZIP") == old);
    EXPECT_EQ(Listing(), kJustTheArchive);
  }
}

TEST_F(CommentsTest, TheDirectoryNotReachingTheDiskIsReportedThoughTheArchiveIsNew) {
  MakeZip("A.ZIP", {3000});
  v.files.failing = {FileStep::SyncDirectory};
  // The new archive is in place, but its directory entry may not survive a power cut, so the run
  // stops at the box even in a list.
  EXPECT_FALSE(Stamp("A.ZIP", CommentOf("new"), true));
  EXPECT_TRUE(ShowsDiskErrorBox(v));
  EXPECT_EQ(Judge(ZipPath("A.ZIP")).pythonComment, Hex("new"));
  EXPECT_EQ(Listing(), kJustTheArchive);
}

TEST_F(CommentsTest, TheCopyGoesThroughTheKernelNotThroughWrites) {
  MakeZip("A.ZIP", {200000});
  const size_t size = Archive("A.ZIP").size();
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("abc"), true));
  // The archive has no comment, so all but its two length bytes is copied. The writes are then 2 +
  // 3 = 5 bytes.
  EXPECT_EQ(v.files.copiedBytes, size - 2);
  EXPECT_EQ(v.files.writtenBytes, 5u);  // the length and the comment
}

// A real small file system: the free-space figure is the kernel's, and the disk really fills.
struct SmallDiskTest : CommentsTest {
  std::string mountPoint;
  void SetUp() override {
    mountPoint = ZipPath("");
    // Mounting needs root, and even root can be refused, in a container for example, so the result
    // of mount is checked too.
    if (::geteuid() != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here; the virtual free space covers this";
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp; umount2 then fails on a plain directory and its
    // result is ignored. MNT_DETACH lets the unmount succeed while files are still open.
    if (!mountPoint.empty()) ::umount2(mountPoint.c_str(), MNT_DETACH);
  }
};

// The disk holds 256 KiB, or 262,144 bytes. An archive of about 150,000 leaves at most some
// 112,000 free, too little for a second copy.
TEST_F(SmallDiskTest, AnArchiveTooBigForTheRoomLeftIsNotTouched) {
  MakeZip("A.ZIP", {150000});
  const std::string old = Archive("A.ZIP");
  EXPECT_FALSE(Stamp("A.ZIP", CommentOf("x"), true));
  EXPECT_EQ(v.Text(22, 11, 38), "!! NOT ENOUGH ROOM ON CURRENT DRIVE !!");
  EXPECT_TRUE(Archive("A.ZIP") == old);
  EXPECT_EQ(Listing(), kJustTheArchive);
}

TEST_F(SmallDiskTest, ADiskThatFillsWhileTheCopyRunsLeavesTheArchiveUntouched) {
  MakeZip("A.ZIP", {150000});
  const std::string old = Archive("A.ZIP");
  // The check passes on a figure that is out of date by the time the copy runs.
  v.files.freeBytes = uint64_t{1} << 30;
  EXPECT_FALSE(Stamp("A.ZIP", CommentOf("x"), true));
  EXPECT_TRUE(ShowsDiskErrorBox(v));
  EXPECT_TRUE(Archive("A.ZIP") == old);
  // The copy ran out of room part way, so its unfinished file must have been removed.
  EXPECT_EQ(Listing(), kJustTheArchive);
  EXPECT_EQ(Judge(ZipPath("A.ZIP")).unzipTests, true);
}

}  // namespace
