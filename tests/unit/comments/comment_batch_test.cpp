// A stamping or stripping run over one archive or several marked ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comments/comment_batch.h"
#include "comments/stamp_texts.h"
#include "comments_fixture.h"
#include "support/expect_frame.h"
#include "support/read_file.h"

namespace {

using namespace commtest;
using comments::StampComment;
using vpc::A;

struct BatchTest : CommentsTest {
  StampComment comment;
  BatchTest() {
    v.WriteFile("PK/NOTE.TXT", "A note.\r\n");
    v.app->vars.CommentFile = "C:\\PK\\NOTE.TXT";
  }
  void Mark(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) v.app->selection.SelectedNames[i + 1] = names[i];
    v.app->selection.SelectedCount = static_cast<int>(names.size());
  }
  bool Run(std::string_view target, char choice) {
    return v.Run([&] { comments::RunCommentBatch(*v.app, target, choice, comment); });
  }
  std::string CommentIn(const std::string& name) { return Judge(ZipPath(name)).pythonComment; }
};

TEST_F(BatchTest, OneArchiveShowsTheProgressBoxAndWaitsAfterTheStamp) {
  MakeZip("ONE.ZIP", {100});
  EXPECT_FALSE(Run("ONE.ZIP", '1'));
  EXPECT_EQ(v.Text(16, 1, 50), "**** WORKING...... SEARCHING FOR COMMENT FILE ****");
  EXPECT_EQ(v.Attr(16, 1), A(11, 0));
  // The box, white, from column 21 to 60 and row 4 to 6.
  vpc::ExpectFrame(v, {21, 4, 60, 6});
  EXPECT_EQ(v.Attr(40, 4), A(15, 0));
  EXPECT_EQ(v.Text(28, 5, 21), "PROCESSING:   ONE.ZIP");
  EXPECT_EQ(v.Attr(28, 5), A(11, 0));
  EXPECT_EQ(v.Attr(42, 5), A(11, 0));
  EXPECT_EQ(v.Text(17, 9, 48), "**** WORKING......  LOCATING E.O.C.D MARKER ****");
  EXPECT_EQ(v.Attr(17, 9), A(11, 0));
  EXPECT_EQ(v.Text(16, 11, 50), "*** FOUND MARKER -- STAMPING/STRIPPING COMMENT ***");
  EXPECT_EQ(v.Attr(16, 11), A(12, 0));
  EXPECT_EQ(v.Text(26, 14, 31), "PRESS Any Key To Continue . . .");
  EXPECT_EQ(CommentIn("ONE.ZIP"), Hex("A note.\r\n"));
}

TEST_F(BatchTest, ThreeArchivesWaitOnlyAfterTheLastAndShareOneComment) {
  for (const char* n : {"LONGNAME.ZIP", "B.ZIP", "C.ZIP"}) MakeZip(n, {200});
  Mark({"LONGNAME.ZIP", "B.ZIP", "C.ZIP"});
  EXPECT_FALSE(Run(comments::kListTarget, '1'));
  // Stopped at the one wait, after C: all three stamped with the same bytes.
  for (const char* n : {"LONGNAME.ZIP", "B.ZIP", "C.ZIP"}) EXPECT_EQ(CommentIn(n), Hex("A note.\r\n")) << n;
  EXPECT_EQ(v.Text(28, 5, 27), "PROCESSING:   C.ZIP        ");
  EXPECT_TRUE(v.host.ScriptEmpty());
  v.Key(13);
  EXPECT_TRUE(Run(comments::kListTarget, '1'));  // the same run again ends after one key
}

// A user's own new.zip beside the marked archives: every one is stamped, new.zip stays.
TEST_F(BatchTest, AUsersNewZipNeitherStopsTheRunNorChanges) {
  // An archive too, with a comment of its own: the run must not take it for one of its own.
  MakeZip("new.zip", {300}, "the user's comment");
  const std::string own = Archive("new.zip");
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) MakeZip(n, {200});
  Mark({"A.ZIP", "B.ZIP", "C.ZIP"});
  EXPECT_FALSE(Run(comments::kListTarget, '1'));
  for (const char* n : {"A.ZIP", "B.ZIP", "C.ZIP"}) EXPECT_EQ(CommentIn(n), Hex("A note.\r\n")) << n;
  EXPECT_TRUE(Archive("new.zip") == own);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ZIP", "B.ZIP", "C.ZIP", "new.zip"}));
  EXPECT_TRUE(v.host.ScriptEmpty());  // one wait, after C: no disk-error box on the way
}

TEST_F(BatchTest, AnArchiveWithoutSignatureWaitsAndTheRunGoesOn) {
  MakeZip("A.ZIP", {200});
  PutArchive("B.ZIP", Filler(300));
  MakeZip("C.ZIP", {200});
  Mark({"A.ZIP", "B.ZIP", "C.ZIP"});
  EXPECT_FALSE(Run(comments::kListTarget, '2'));
  EXPECT_EQ(v.Text(18, 11, 46), "END OF CENTRAL DIRECTORY SIGNATURE NOT FOUND!!");
  EXPECT_EQ(v.Text(42, 5, 5), "B.ZIP");
  v.Key(13);  // ends the wait after B; the same run, replayed, reaches C and waits there
  EXPECT_FALSE(Run(comments::kListTarget, '2'));
  EXPECT_EQ(v.Text(42, 5, 5), "C.ZIP");
  EXPECT_EQ(v.Text(16, 11, 50), "*** FOUND MARKER -- STAMPING/STRIPPING COMMENT ***");
  EXPECT_TRUE(Archive("B.ZIP") == Filler(300));
}

TEST_F(BatchTest, StrippingNeedsNoCommentFile) {
  MakeZip("A.ZIP", {200}, "to go\n");
  v.app->vars.CommentFile = "C:\\PK\\NONE.TXT";
  comment = CommentOf("left alone");
  EXPECT_FALSE(Run("A.ZIP", '2'));
  EXPECT_EQ(v.Row(1), std::string(80, ' '));
  EXPECT_EQ(CommentIn("A.ZIP"), "");
  EXPECT_EQ(comment.Length, 0);
  EXPECT_EQ(comment.Text[0], 'l');  // the text itself is kept
}

TEST_F(BatchTest, AMissingCommentFileStopsTheRunBeforeAnyArchive) {
  MakeZip("A.ZIP", {200}, "kept\n");
  const std::string old = Archive("A.ZIP");
  v.app->vars.CommentFile = "C:\\PK\\NONE.TXT";
  v.Key(13);  // ends the disk-error box
  EXPECT_FALSE(Run("A.ZIP", '1'));
  EXPECT_EQ(v.Text(16, 16, 50), "**** ERROR!!..... SELECT ANOTHER COMMENT FILE ****");
  EXPECT_EQ(v.Attr(16, 16), A(12, 0));
  EXPECT_EQ(v.Text(26, 18, 31), "PRESS Any Key To Continue . . .");
  EXPECT_TRUE(Archive("A.ZIP") == old);
  EXPECT_NE(v.Text(28, 5, 11), "PROCESSING:");
}

// The sample comment shipped with velmore stands in for a samcom.txt the named place lacks,
// and for nothing else.
TEST_F(BatchTest, TheShippedSampleCommentStandsInOnlyForAMissingSamcomTxt) {
  std::filesystem::create_directories(v.installDir());
  std::ofstream(v.installDir() / "samcom.txt", std::ios::binary) << "Shipped sample.\r\n";
  std::ofstream(v.installDir() / "none.txt", std::ios::binary) << "not ours to give\r\n";
  v.WriteFile("PK/samcom.txt", "My own sample.\r\n");
  std::filesystem::create_directories(v.root() / "DIR" / "SAMCOM.TXT");
  struct {
    const char* commentFile;
    const char* stamped;  // nullptr: the disk-error box, the archive untouched
  } cases[] = {
      {"C:\\WORK\\SAMCOM.TXT", "Shipped sample.\r\n"},  // no such directory either
      {"C:\\SAMCOM.TXT", "Shipped sample.\r\n"},
      {"c:\\samcom.txt", "Shipped sample.\r\n"},
      {"C:\\PK\\SAMCOM.TXT", "My own sample.\r\n"},    // the user's own wins
      {"C:\\DIR\\SAMCOM.TXT", nullptr},                  // so does a directory of the name
      {"C:\\PK\\NONE.TXT", nullptr},                     // no other name is replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commentFile);
    MakeZip("A.ZIP", {200}, "kept\n");
    const std::string old = Archive("A.ZIP");
    v.app->vars.CommentFile = c.commentFile;
    v.Key(13);  // ends the wait after the stamp, or the disk-error box
    // After the box the run waits once more, for the key that the script no longer has.
    EXPECT_EQ(Run("A.ZIP", '1'), c.stamped != nullptr);
    if (c.stamped) {
      EXPECT_EQ(CommentIn("A.ZIP"), Hex(c.stamped));
    } else {
      EXPECT_EQ(v.Text(16, 16, 50), "**** ERROR!!..... SELECT ANOTHER COMMENT FILE ****");
      EXPECT_TRUE(Archive("A.ZIP") == old);
    }
    std::filesystem::remove(ZipPath("A.ZIP"));
  }
  // What was shipped is read, never written.
  EXPECT_EQ(support::ReadFile(v.installDir() / "samcom.txt"), "Shipped sample.\r\n");
}

TEST_F(BatchTest, ACommentHoldingTheSignatureIsRefusedWithoutTheBox) {
  MakeZip("A.ZIP", {200});
  const std::string old = Archive("A.ZIP");
  v.WriteFile("PK/NOTE.TXT", std::string("bad PK\x05\x06 text", 14));
  EXPECT_FALSE(Run("A.ZIP", '1'));
  EXPECT_EQ(v.Text(16, 3, 50), "**** ERROR!!..... SELECT ANOTHER COMMENT FILE ****");
  EXPECT_NE(v.Text(33, 9, 17), "FILE/DISK Error !");
  EXPECT_TRUE(Archive("A.ZIP") == old);
}

TEST_F(BatchTest, AfterAnArchiveThatCouldNotBeOpenedOnlyTheNamesAreWritten) {
  MakeZip("B.ZIP", {200});
  Mark({"GONE.ZIP", "B.ZIP"});
  v.Key(13);  // the disk-error box of GONE.ZIP
  EXPECT_FALSE(Run(comments::kListTarget, '2'));
  EXPECT_EQ(v.Text(42, 5, 5), "B.ZIP");
  EXPECT_EQ(v.Text(28, 5, 14), std::string(14, ' '));
  EXPECT_EQ(v.Char(21, 4), ' ');
  EXPECT_EQ(v.Text(16, 11, 50), "*** FOUND MARKER -- STAMPING/STRIPPING COMMENT ***");
}

}  // namespace
