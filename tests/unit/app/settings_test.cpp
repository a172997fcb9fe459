/*
 * Checks how the eleven default slots travel between memory and velmore.cfg, one CR LF line per
 * slot. The load tests write a file, or none, into a virtual PC's start folder and compare the
 * slots and the variables derived from them. The save tests set slots directly, then inspect the
 * file on the host, its permissions and what else is left in its directory. Where a save is meant
 * to fail, a key is scripted beforehand to dismiss the error box.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/settings.h"
#include "support/virtual_pc.h"

namespace {

using app::Defaults;

// Stands in a slot in place of a value that is too long; the value itself is not shortened to fit.
constexpr const char* kLimit = "PLEASE*LIMIT*DEFAULTS*TO*35*CHARS";
// The same for slot 11: a password of 13 characters is replaced by this text.
constexpr const char* kPwLimit = "PLEASE*LIMIT*PASSWORD*TO*12*CHARS";

struct Expect {
  // The index is the slot number, so element 0 is a filler and each case starts its list with an
  // empty string.
  std::string slots[12];  // 1..11; "?" means not checked
  std::string currentPassword;
  std::string commentFile = "?";
};

struct LoadCase {
  const char* name;
  std::string startDir;
  bool hasFile;
  std::string file;
  Expect expect;
};

std::string Line(size_t n, char c) { return std::string(n, c); }

// A missing file and an empty one differ. With no file, the path slots take the start folder and
// CurrentPassword stays empty. With an empty file, the five path slots become a lone backslash,
// the other slots stay empty, and the built-in password fills both slot 11 and CurrentPassword.
// The limit texts touch only the slots: CommentFile keeps up to 80 characters of the line read,
// and CurrentPassword keeps all 13 of THIRTEENCHARS.
std::vector<LoadCase> LoadCases() {
  // Lengths count the DOS form: C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD is 38 characters.
  const std::string longDir = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd";
  // These two sit on either side of the limit once a backslash and the 10 characters of samcom.txt
  // are added: 26 + 1 + 10 = 37 is replaced, 25 + 1 + 10 = 36 is kept.
  const std::string dir26 = "abcdefgh/ijklmnop/qrstu";  // C:\ABCDEFGH\IJKLMNOP\QRSTU
  const std::string dir25 = "abcdefgh/ijklmnop/qrst";
  return {
      {"NoFileInWork", "work", false, "",
       {{"", "C:\\WORK\\", "C:\\WORK\\", "C:\\WORK\\", "C:\\WORK\\", "C:\\WORK\\", "C:\\COMMAND.COM", "-uz",
         "-e", "-vd", "C:\\WORK\\samcom.txt", "BLUEHARBOR"},
        "",
        "C:\\WORK\\samcom.txt"}},
      {"NoFileAtRoot", "", false, "",
       {{"", "C:\\", "C:\\", "C:\\", "C:\\", "C:\\", "C:\\COMMAND.COM", "-uz", "-e", "-vd", "C:\\samcom.txt",
         "BLUEHARBOR"},
        "",
        "C:\\samcom.txt"}},
      {"NoFileInLongDirectory", longDir, false, "",
       {{"", kLimit, kLimit, kLimit, kLimit, kLimit, "C:\\COMMAND.COM", "-uz", "-e", "-vd", kLimit, "BLUEHARBOR"},
        "",
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\samcom.txt"}},
      {"EmptyFile", "", true, "",
       {{"", "\\", "\\", "\\", "\\", "\\", "", "", "", "", "", "BLUEHARBOR"}, "BLUEHARBOR", ""}},
      {"SpacesRemovedAndBackslashAdded", "", true, "C:\\PK ZIP\r\nD: \\IN\r\n",
       {{"", "C:\\PKZIP\\", "D:\\IN\\", "\\", "\\", "\\", "", "", "", "", "", "BLUEHARBOR"}, "BLUEHARBOR", ""}},
      {"TwelfthLineIgnoredAndLongLineCut", "", true,
       Line(100, 'x') + "\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n" + Line(90, 't') + "\r\nsecret\r\nTWELFTH\r\n",
       {{"", kLimit, "2\\", "3\\", "4\\", "5\\", "6", "7", "8", "9", kLimit, "secret"}, "secret", Line(80, 't')}},
      {"PasswordOfThirteen", "", true, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nTHIRTEENCHARS\r\n",
       {{"", "a\\", "b\\", "c\\", "d\\", "e\\", "f", "g", "h", "i", "j", kPwLimit}, "THIRTEENCHARS", "j"}},
      {"LineFeedsAloneAreOneLine", "", true, "one\ntwo\nthree\r\nsecond\r\n",
       {{"", "one\ntwo\nthree\\", "second\\", "\\", "\\", "\\", "", "", "", "", "", "BLUEHARBOR"}, "BLUEHARBOR", ""}},
      {"CtrlZEndsTheFile", "", true, "C:\\A\r\nC:\\B\x1a\r\nC:\\C\r\n",
       {{"", "C:\\A\\", "C:\\B\\", "\\", "\\", "\\", "", "", "", "", "", "BLUEHARBOR"}, "BLUEHARBOR", ""}},
      {"OneLineOf100KB", "", true, Line(100 * 1024, 'q'),
       {{"", kLimit, "\\", "\\", "\\", "\\", "", "", "", "", "", "BLUEHARBOR"}, "BLUEHARBOR", ""}},
      {"DirectoryOf26LimitsOnlyTheCommentSlot", dir26, false, "",
       {{"", "C:\\ABCDEFGH\\IJKLMNOP\\QRSTU\\", "?", "?", "?", "?", "?", "?", "?", "?", kLimit, "?"},
        "",
        "C:\\ABCDEFGH\\IJKLMNOP\\QRSTU\\samcom.txt"}},
      {"DirectoryOf25KeepsTheCommentSlot", dir25, false, "",
       {{"", "?", "?", "?", "?", "?", "?", "?", "?", "?", "C:\\ABCDEFGH\\IJKLMNOP\\QRST\\samcom.txt", "?"},
        "",
        "?"}},
  };
}

class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTest, Loads) {
  const LoadCase& c = GetParam();
  vpc::VirtualPc v(vpc::Options{.startDir = c.startDir});
  // An empty file string still creates a file, so hasFile is needed to tell an empty file from
  // none.
  if (c.hasFile) v.WriteFile(c.startDir.empty() ? "velmore.cfg" : c.startDir + "/velmore.cfg", c.file);
  app::LoadSettings(*v.app);
  for (int n = 1; n <= 11; ++n) {
    if (c.expect.slots[n] == "?") continue;
    EXPECT_EQ(v.app->defaults[n], c.expect.slots[n]) << "slot " << n;
  }
  EXPECT_EQ(v.app->vars.CurrentPassword, c.expect.currentPassword);
  if (c.expect.commentFile != "?") {
    EXPECT_EQ(v.app->vars.CommentFile, c.expect.commentFile);
  }
  EXPECT_FALSE(v.app->vars.PasswordOn);
  EXPECT_TRUE(v.app->vars.ZipName.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadSettingsTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LoadSettings, BinaryGarbageLoadsByTheLineRules) {
  vpc::VirtualPc v;
  std::string junk;
  // 37 is odd, so each run of 256 bytes holds every byte value once. The byte at index 35 is (35 *
  // 37 + 11) % 256 = 26, the Ctrl-Z that ends a file.
  for (int i = 0; i < 3000; ++i) junk.push_back(static_cast<char>((i * 37 + 11) % 256));
  v.WriteFile("velmore.cfg", junk);
  app::LoadSettings(*v.app);
  // Slot by slot, the value is at most 80 bytes, or one of the limit texts; nothing crashed.
  for (int n = 1; n <= 11; ++n) {
    EXPECT_LE(v.app->defaults[n].size(), 80u);
    EXPECT_EQ(v.app->defaults[n].find(' '), std::string::npos);
  }
  // A slot 11 left empty by the file is filled with the built-in password.
  EXPECT_FALSE(v.app->defaults[app::Password].empty());
}

TEST(LoadSettings, BuiltInPasswordComesFromTheMachineSetting) {
  vpc::VirtualPc v(vpc::Options{.builtInPassword = "OTHERWORD"});
  // The file must exist, though empty: with no file at all CurrentPassword would stay empty.
  v.WriteFile("velmore.cfg", "");
  app::LoadSettings(*v.app);
  EXPECT_EQ(v.app->defaults[app::Password], "OTHERWORD");
  EXPECT_EQ(v.app->vars.CurrentPassword, "OTHERWORD");
}

TEST(SaveSettings, WritesElevenCrLfLinesPrivatelyIntoPkzipPath) {
  vpc::VirtualPc v;
  std::filesystem::create_directories(v.root() / "pk");
  v.WriteFile("pk/velmore.cfg", "old contents\r\n");
  app::Defaults& d = v.app->defaults;
  // This slot also decides where the file goes: the save writes to C:\PK\, not to the start
  // folder.
  d[app::PkzipPath] = "C:\\PK\\";
  d[app::ZipupParameter] = "-ex";
  d[app::Password] = "SECRET";
  app::SaveSettings(*v.app);
  EXPECT_EQ(v.ReadFile("pk/velmore.cfg"), "C:\\PK\\\r\n\r\n\r\n\r\n\r\n\r\n-ex\r\n\r\n\r\n\r\nSECRET\r\n");
  struct stat st {};
  ASSERT_EQ(stat((v.root() / "pk/velmore.cfg").c_str(), &st), 0);
  // The password stands in the file as plain text, so only the owner may read it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(v.root() / "pk")) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SaveSettings, MissingDirectoryShowsTheDiskErrorBox) {
  vpc::VirtualPc v;
  v.app->defaults[app::PkzipPath] = "C:\\NOWHERE\\";
  // Answers the error box; without a key the save would still be waiting and Run would return
  // false.
  v.Key(13);
  ASSERT_TRUE(v.Run([&] { app::SaveSettings(*v.app); }));
  EXPECT_EQ(v.Text(33, 9, 17), "FILE/DISK Error !");
  EXPECT_FALSE(std::filesystem::exists(v.root() / "NOWHERE"));
}

// A write that fails half-way (here: the file size limit, as a full disk would) must leave
// the old settings file whole and show the disk error box.
TEST(SaveSettings, FailedWriteKeepsTheOldFileWhole) {
  vpc::VirtualPc v;
  const std::string old = "C:\\OLD\\\r\n";
  v.WriteFile("velmore.cfg", old);
  // The size limit applies to a whole process, and a lowered hard limit can't normally be raised
  // again, so a child takes it. Both processes see the same directory, which lets the parent
  // inspect the result.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process. Ignored, it lets the write fail with an error that
    // the save can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{16, 16};
    setrlimit(RLIMIT_FSIZE, &lim);
    v.app->defaults[app::PkzipPath] = "C:\\";
    // The file would need 3 + 30 characters and eleven line ends of 2 bytes, 55 bytes in all, well
    // over the limit of 16.
    v.app->defaults[app::StampFilespec] = std::string(30, 'x');
    v.Key(13);
    bool finished = v.Run([&] { app::SaveSettings(*v.app); });
    bool boxShown = v.Text(33, 9, 17) == "FILE/DISK Error !";
    // Leaves without returning into the test runner, so only the parent reports; the exit status
    // carries the verdict.
    _exit(finished && boxShown ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit status to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the disk error box was not shown";
  EXPECT_EQ(v.ReadFile("velmore.cfg"), old);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(v.root())) ++entries;
  // Only the old file may remain: a partly written temporary file must be removed after the
  // failure too.
  EXPECT_EQ(entries, 1);
}

TEST(StripSpaces, RemovesEverySpaceOfEverySlot) {
  vpc::VirtualPc v;
  for (int n = 1; n <= 11; ++n) v.app->defaults[n] = " a b  c ";
  app::StripSpaces(*v.app);
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(v.app->defaults[n], "abc");
}

}  // namespace
