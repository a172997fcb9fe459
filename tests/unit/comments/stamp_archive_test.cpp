// Stamping and stripping one archive: the bytes written, what readers of ZIP make of them,
// the screen, and every way the archive is left alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "comments/comment_file.h"
#include "comments/end_record.h"
#include "comments/stamp_archive.h"
#include "comments_fixture.h"

namespace {

using namespace commtest;
using comments::StampComment;
using vpc::A;

// Stamps archives on a virtual PC's disk and compares the result byte for byte, on the screen and
// through unzip and zipfile. A test puts or makes an archive, calls Stamp with a comment and reads
// the file back. A stamped file has one shape: the old bytes up to 20 past the start of the end
// record, a two-byte length with its low byte first, then the new comment. Stamp returns false
// when the run stops at a key wait, so true tells that the run ended, not that the stamp worked.
// The directory listing shows whether a temporary file stayed behind.
const std::vector<std::string> kJustTheArchive = {"A.ZIP"};

// Synthetic files: the Part's cases, each checked byte for byte.
struct ByteCase {
  const char* what;
  std::string archive;
  std::string comment;
  bool found;
  // The record's offset plus 20, which is all of the 22-byte record but its comment length. It is
  // 0 where no record is found, as the size is then not checked.
  size_t keep;  // bytes of the archive the result starts with
};

TEST_F(CommentsTest, EdgeCasesByteForByte) {
  const std::string c300 = Filler(300, 7);
  const std::string c40 = Filler(40, 3);
  // Stripping, traced: the record at 100 keeps 120 bytes and the zero length adds two, so 122 of
  // the 162 bytes remain. For 10,000 bytes the search window begins at 4,096, which takes in a
  // record at 4,500 but not one at 4,000.
  const ByteCase cases[] = {
      {"100 bytes without a comment, stamped with 300", Synthetic(100, 78, 0), c300, true, 98},
      {"a 40-byte comment stripped", Synthetic(162, 100, 40).substr(0, 122) + c40, "", true, 120},
      {"record at 4,500 of 10,000", Synthetic(10000, 4500, 5478), "hi", true, 4520},
      {"record at 4,000 of 10,000", Synthetic(10000, 4000, 5978), "hi", false, 0},
      {"8,192 bytes, record in the first block", Synthetic(8192, 4000, 4170), "hi", false, 0},
      {"exactly 4,096 bytes", Synthetic(4096, 4074, 0), "hi", true, 4094},
      {"4,100 bytes, record straddling 4,096", Synthetic(4100, 4078, 0), "hi", true, 4098},
      {"no signature", Filler(5000), "hi", false, 0},
      {"an empty file", "", "hi", false, 0},
      {"a signature 10 bytes before the end", Filler(90) + std::string("PK\x05\x06", 4) + Filler(6),
       "hi", false, 0},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.what);
    PutArchive("A.ZIP", c.archive);
    EXPECT_FALSE(Stamp("A.ZIP", CommentOf(c.comment)));  // a key wait either way
    std::string result = Archive("A.ZIP");
    if (c.found) {
      // This has to be an ASSERT: substr throws when it starts past the end, so a result that is
      // too short must stop the test here.
      ASSERT_EQ(result.size(), c.keep + 2 + c.comment.size());
      EXPECT_EQ(result.substr(0, c.keep), c.archive.substr(0, c.keep));
      EXPECT_EQ(result.substr(c.keep, 2), Le16(static_cast<uint16_t>(c.comment.size())));
      EXPECT_EQ(result.substr(c.keep + 2), c.comment);
    } else {
      EXPECT_EQ(result, c.archive);
    }
    // Found or not, nothing is left beside the archive.
    EXPECT_EQ(Listing(), kJustTheArchive);
  }
}

TEST_F(CommentsTest, TheFirstExampleGivesFourHundredBytesEndingInTheComment) {
  PutArchive("A.ZIP", Synthetic(100, 78, 0));
  Stamp("A.ZIP", CommentOf(Filler(300, 7)));
  std::string r = Archive("A.ZIP");
  ASSERT_EQ(r.size(), 400u);
  // 300 is 0x012C, stored low byte first right after the 98 bytes that are kept.
  EXPECT_EQ(static_cast<uint8_t>(r[98]), 0x2C);
  EXPECT_EQ(static_cast<uint8_t>(r[99]), 0x01);
}

TEST_F(CommentsTest, MessagesStartOnTheCursorRowInLightRed) {
  struct Case {
    std::string archive;
    int col;
    const char* text;
  } cases[] = {
      {Synthetic(100, 78, 0), 16, "*** FOUND MARKER -- STAMPING/STRIPPING COMMENT ***"},
      {Filler(100), 18, "END OF CENTRAL DIRECTORY SIGNATURE NOT FOUND!!"},
  };
  // Both messages are centred in 80 columns: 50 characters leave 15 on each side and start in
  // column 16, 46 leave 17 and start in column 18.
  for (const Case& c : cases) {
    PutArchive("A.ZIP", c.archive);
    // Text left by the case before could otherwise stand in the columns that must be blank.
    v.pc->console.ClrScr();
    EXPECT_FALSE(Stamp("A.ZIP", CommentOf("x")));
    std::string text = c.text;
    EXPECT_EQ(v.Text(1, 11, c.col - 1), std::string(static_cast<size_t>(c.col - 1), ' '));
    EXPECT_EQ(v.Text(c.col, 11, static_cast<int>(text.size())), text);
    EXPECT_EQ(v.Attr(c.col, 11), A(12, 0));
    EXPECT_EQ(v.Text(26, c.col == 16 ? 14 : 13, 31), "PRESS Any Key To Continue . . .");
  }
}

// The third argument marks a run over a list. Such a run ends without a key after a good stamp,
// but the archive without a signature still makes it stop.
TEST_F(CommentsTest, AListRunWaitsOnlyWhenTheStampFailed) {
  PutArchive("A.ZIP", Synthetic(100, 78, 0));
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("x"), true));
  PutArchive("B.ZIP", Filler(100));
  EXPECT_FALSE(Stamp("B.ZIP", CommentOf("x"), true));
}

TEST_F(CommentsTest, AListRunStampBlanksItsFoundLineTwoRowsUp) {
  PutArchive("A.ZIP", Synthetic(100, 78, 0));
  v.pc->console.ClrScr();
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("x"), true));
  // The message went to row 11 and the cursor on to row 13; the blanks cover columns 1-65
  // of row 11, where the next archive's message goes.
  EXPECT_EQ(v.Row(11), std::string(80, ' '));
  // Two rows up from 13 is 11, and 65 blanks from column 1 leave the cursor in column 66. The
  // found message fills columns 16 to 65, so the blanks just reach its end.
  EXPECT_EQ(v.pc->console.WhereY(), 11);
  EXPECT_EQ(v.pc->console.WhereX(), 66);
}

TEST_F(CommentsTest, EveryOutcomeEndsInTheProgramDirectory) {
  PutArchive("A.ZIP", Synthetic(100, 78, 0));
  PutArchive("NOSIG.ZIP", Filler(300));
  for (const char* name : {"A.ZIP", "NOSIG.ZIP", "GONE.ZIP"}) {
    SCOPED_TRACE(name);
    // Starting from the root each time keeps the directory left by the run before from passing the
    // check.
    ASSERT_EQ(v.dos->ChangeDir("C:\\"), pc::DosError::None);
    // The 1 lets a run that stops for a key go on to its end, which the two failing names need
    // before the directory is read.
    Stamp(name, CommentOf("x"), true, 1);
    EXPECT_EQ(v.dos->CurrentDir(), "C:\\PK");
  }
}

TEST_F(CommentsTest, TheStampedArchiveKeepsItsExactTimeAndMode) {
  PutArchive("A.ZIP", Synthetic(100, 78, 0));
  std::string path = ZipPath("A.ZIP");
  // UTIME_OMIT leaves the access time alone. The modification time has an odd second and a
  // nanosecond part, and a DOS time, which counts in steps of two seconds, could hold neither.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'001, 123'456'789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Stamp("A.ZIP", CommentOf("stamped"), true);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'001);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123'456'789);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_size, 100 + 7);
}

TEST_F(CommentsTest, ALongCommentFileGivesTheFirst2048BytesAndLength0008) {
  MakeZip("A.ZIP", {500});
  v.WriteFile("PK/LONG.TXT", Filler(3000, 9));
  v.app->vars.CommentFile = "C:\\PK\\LONG.TXT";
  StampComment c;
  comments::ReadCommentFile(*v.app, c);
  ASSERT_FALSE(c.Unusable);
  EXPECT_TRUE(Stamp("A.ZIP", c, true));
  std::string r = Archive("A.ZIP");
  // 2,048 is 0x0800, so the length is stored as 00 08. It starts 2,050 bytes before the end: two
  // for itself and 2,048 for the comment.
  EXPECT_EQ(r.substr(r.size() - 2050, 2), std::string("\x00\x08", 2));
  EXPECT_EQ(r.substr(r.size() - 2048), Filler(3000, 9).substr(0, 2048));
  // This relies on Filler(2048, 9) being the beginning of Filler(3000, 9).
  ExpectReadersTake("A.ZIP", Filler(2048, 9));
}

// Real archives, judged by unzip and Python's zipfile.
struct RealCase {
  const char* what;
  std::vector<size_t> files;
  std::string oldComment;
  std::string newComment;
};

TEST_F(CommentsTest, RealArchivesStampedAndStripped) {
  const RealCase cases[] = {
      {"stamping a fresh archive", {1000, 20000}, "", "Made by us.\r\nSecond line.\r\n"},
      {"replacing a comment", {300}, "old words\n", "new words"},
      {"stripping", {300, 40000}, "gone soon\n", ""},
      {"an archive of 9,000 bytes and more", {9000, 9000, 9000}, "", "x"},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.what);
    // zip updates an archive that already exists, so the files of the case before could otherwise
    // end up in this one.
    std::filesystem::remove(ZipPath("A.ZIP"));
    MakeZip("A.ZIP", c.files, c.oldComment);
    // Shows that the archive was good before the stamp, so that a failure further down is the
    // stamp's doing.
    ASSERT_TRUE(Judge(ZipPath("A.ZIP")).unzipTests);
    EXPECT_TRUE(Stamp("A.ZIP", CommentOf(c.newComment), true));
    Verdict j = Judge(ZipPath("A.ZIP"));
    EXPECT_TRUE(j.unzipTests);
    EXPECT_TRUE(j.pythonReads);
    // The comment is compared in hex, so line ends count exactly, unlike in the unzip check below.
    EXPECT_EQ(j.pythonComment, Hex(c.newComment));
    // unzip shows the comment's lines with the line ends of the terminal.
    std::string shown = j.unzipComment, lines = c.newComment;
    std::erase(shown, '\r');
    std::erase(lines, '\r');
    // Just the start is compared. For the stripped archive that is an empty string, and there the
    // zipfile comment decides.
    EXPECT_EQ(shown.substr(0, lines.size()), lines);
    EXPECT_EQ(Listing(), kJustTheArchive);
  }
}

TEST_F(CommentsTest, ACommentHoldingTheSignatureBeforeAndAfterTheMend) {
  // zip stores a comment that holds the record signature.
  std::string tricky = std::string("before PK\x05\x06", 11) + std::string(18, 'z') + " after";
  MakeZip("A.ZIP", {2000}, tricky);
  std::string old = Archive("A.ZIP");
  // The comment has 11 + 18 + 6 = 35 bytes, so the false signature lies 22 + 7 = 29 bytes after
  // the real record. The 18 z's fill the rest of the false record: its length reads 0x7A7A, or
  // 31,354, while six bytes follow it.
  size_t real = old.size() - 22 - tricky.size();
  // What taking the nearest signature would write: it breaks the archive for zipfile.
  auto nearest = comments::FindSignatureBefore(
      {reinterpret_cast<const uint8_t*>(old.data()), old.size()}, old.size());
  ASSERT_TRUE(nearest);
  ASSERT_GT(*nearest, real);
  std::string naive = old.substr(0, *nearest + 20) + Le16(3) + "new";
  v.WriteFile(std::string(kZipDir) + "/NAIVE.ZIP", naive);
  EXPECT_FALSE(Judge(ZipPath("NAIVE.ZIP")).pythonReads);
  std::filesystem::remove(ZipPath("NAIVE.ZIP"));
  // The real record is stamped.
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("new"), true));
  std::string r = Archive("A.ZIP");
  EXPECT_EQ(r, old.substr(0, real + 20) + Le16(3) + "new");
  ExpectReadersTake("A.ZIP", "new");
}

TEST_F(CommentsTest, Zip64ArchiveKeepsItsZip64Records) {
  // A fatal failure inside a helper ends just the helper; the wrapper makes it end this test as
  // well.
  ASSERT_NO_FATAL_FAILURE(MakeZip64("A.ZIP"));
  std::string old = Archive("A.ZIP");
  ASSERT_NE(old.find(std::string("PK\x06\x06", 4)), std::string::npos);  // a zip64 end record
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("sixty-four"), true));
  // The archive has no comment, so its last two bytes are the length field and all before them,
  // zip64 records included, must stay in place.
  EXPECT_EQ(Archive("A.ZIP"), old.substr(0, old.size() - 2) + Le16(10) + "sixty-four");
  ExpectReadersTake("A.ZIP", "sixty-four");
}

TEST_F(CommentsTest, SelfExtractorMadeByZip2exe) {
  MakeZip("A.ZIP", {3000, 100});
  Ran made = RunTool({VELMORE_DIST_DIR "/zip2exe.exe", "A.ZIP"}, ZipPath(""));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // With the source archive gone, the listing at the end can demand the program alone.
  std::filesystem::remove(ZipPath("A.ZIP"));
  ASSERT_TRUE(Present("A.exe"));
  std::string old = Archive("A.exe");
  // The name is given in capitals while the file is A.exe: the lookup must ignore case, and the
  // replaced file must keep its own spelling.
  EXPECT_TRUE(Stamp("A.EXE", CommentOf("self"), true));
  // Comparing inside EXPECT_TRUE keeps a failure from printing the whole program.
  EXPECT_TRUE(Archive("A.exe") == old.substr(0, old.size() - 2) + Le16(4) + "self");
  ExpectReadersTake("A.exe", "self");
  EXPECT_EQ(Listing(), std::vector<std::string>{"A.exe"});
}

TEST_F(CommentsTest, BytesAfterTheArchiveAreDroppedWhenTheOffsetsPointAtTheDirectory) {
  MakeZip("A.ZIP", {700});
  std::string old = Archive("A.ZIP");
  // The record's comment length is 0 but five bytes follow it, so the length alone does not
  // confirm the record and the directory offset has to.
  PutArchive("A.ZIP", old + "junk!");
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("ok"), true));
  EXPECT_EQ(Archive("A.ZIP"), old.substr(0, old.size() - 2) + Le16(2) + "ok");
}

}  // namespace

namespace {

TEST_F(CommentsTest, Zip64ArchiveWithBytesAfterItIsStampedAndStripped) {
  ASSERT_NO_FATAL_FAILURE(MakeZip64("A.ZIP"));
  std::string old = Archive("A.ZIP");
  // Both 32-bit fields marked wide, as past 4 GiB; zip -fz marks only the offset.
  const size_t e = old.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(e, std::string::npos);
  // Bytes 12 to 19 of the record are the directory's size and offset. With all of them 0xFF the
  // real values stand in the zip64 records, and the trailing bytes keep the comment length from
  // confirming the record.
  old.replace(e + 12, 8, std::string(8, '\xff'));
  PutArchive("A.ZIP", old + "bytes after the archive");
  ASSERT_TRUE(Judge(ZipPath("A.ZIP")).unzipTests);

  EXPECT_TRUE(Stamp("A.ZIP", CommentOf("sixty-four"), true));
  EXPECT_EQ(Archive("A.ZIP"), old.substr(0, old.size() - 2) + Le16(10) + "sixty-four");
  ExpectReadersTake("A.ZIP", "sixty-four");

  // The first stamp dropped the trailing bytes, so stripping must give back exactly the archive
  // from before they were added.
  EXPECT_TRUE(Stamp("A.ZIP", CommentOf(""), true));
  EXPECT_EQ(Archive("A.ZIP"), old);
  ExpectReadersTake("A.ZIP", "");
}

}  // namespace
