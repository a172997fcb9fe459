// pkunzip against archives that try to write outside the target: entry names that climb
// out, links that lead out, a folder made a link by one archive and written through by
// the next; and the modes restored, against the umask.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "archivers/session/exit_codes.h"
#include "harness.h"

namespace archtest {
namespace {

namespace fs = std::filesystem;

// Writes an archive with Python's zipfile: each entry (name, data, host, mode); a mode
// of 0 leaves zipfile's own attributes. Names may hold "\\0" for a NUL byte, patched in
// after zipfile wrote them, which it would not itself.
struct Entry {
  // May climb out of the target, be absolute or hold backslashes, as it is passed on unchanged but
  // for NUL bytes.
  std::string name;
  // For a link this is the path it leads to.
  std::string data;
  // The system the entry claims to come from: 3 is Unix, 0 is DOS.
  int host = 3;
  // A full Unix mode with the file type in its top bits: 0100000 a file, 040000 a folder, 0120000
  // a link.
  unsigned mode = 0100644;
};
void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
  std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "args = sys.argv[2:]\n"
      "for i in range(0, len(args), 4):\n"
      "    info = zipfile.ZipInfo(args[i].replace('<NUL>', '_N'))\n"
      "    info.create_system = int(args[i + 2])\n"
      "    mode = int(args[i + 3], 8)\n"
      "    if mode: info.external_attr = mode << 16\n"
      "    z.writestr(info, args[i + 1])\n"
      "z.close()\n"
      "if any('<NUL>' in a for a in args):\n"
      "    b = open(sys.argv[1], 'rb').read().replace(b'_N', b'\\0')\n"
      "    open(sys.argv[1], 'wb').write(b)\n";
  // With -c, Python's argv[0] is "-c" itself, so the archive path is argv[1] and the entries
  // follow from argv[2] in groups of four.
  std::vector<std::string> args{"-c", script, path};
  for (const Entry& e : entries) {
    std::string name = e.name;
    // A program argument ends at its first NUL, so the byte travels as a marker. The marker holds
    // no NUL itself, so the loop comes to an end.
    for (size_t at; (at = name.find('\0')) != std::string::npos;) name.replace(at, 1, "<NUL>");
    char mode[16];
    // In octal because the script parses it with base 8: 0100644 is passed as "100644".
    std::snprintf(mode, sizeof mode, "%o", e.mode);
    args.insert(args.end(), {name, e.data, std::to_string(e.host), mode});
  }
  const Result r = RunProgram("python3", args, {});
  // A failed ASSERT only leaves this function; the calling test goes on without a usable archive
  // and fails further down.
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

Entry Link(const std::string& name, const std::string& leadsTo) {
  // Zip keeps a symbolic link as an entry whose data is the link's target and whose mode carries
  // the link type.
  return {name, leadsTo, 3, 0120777};
}

// Every path under `root`, relative, links not followed.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    paths.insert(fs::relative(it->path(), root).string());
  }
  return paths;
}

class PkunzipOutside : public testing::Test {
 protected:
  // dir/home/precious.txt is what must stay; the target is dir/home/work/out.
  void SetUp() override {
    MakeDir(dir / "home");
    MakeDir(dir / "home/work");
    MakeDir(dir / "home/work/out");
    WriteFile(dir / "home/precious.txt", "mine\n");
  }
  // Runs from home/work, so OUT names the folder out beside the archives. With -o a second
  // extraction replaces the files of the first.
  Result Extract(const std::string& archive, const std::string& switches = "-d") {
    return RunProgram(Staged("pkunzip.exe"), {switches, "-o", archive, "OUT"},
                      In(dir / "home/work"));
  }
  // Nothing outside the target but what the test put there.
  void ExpectNothingOutside() {
    std::set<std::string> outside;
    for (const std::string& p : Tree(dir.path())) {
      // The archives lie next to the target and are told by their folder and their .ZIP ending.
      const bool archive = p.rfind("home/work/", 0) == 0 && p.size() > 4 &&
                           p.compare(p.size() - 4, 4, ".ZIP") == 0;
      // The prefix ends in a slash, so the target folder itself is still listed and appears among
      // the expected paths.
      if (p.rfind("home/work/out/", 0) != 0 && !archive) outside.insert(p);
    }
    EXPECT_EQ(outside, (std::set<std::string>{"home", "home/precious.txt", "home/work",
                                              "home/work/out"}));
    // Needed beside the list of paths, because overwriting the file in place would leave that list
    // the same.
    EXPECT_EQ(ReadFile(dir / "home/precious.txt"), "mine\n");
  }
  void Archive(const std::string& name, const std::vector<Entry>& entries) {
    MakeArchive(dir / ("home/work/" + name), entries);
  }
  TempDir dir;
};

TEST_F(PkunzipOutside, AFolderLinkFromOneArchiveIsNotWrittenThroughByTheNext) {
  // Seen from home/work/out, ../../ is home, so docs/precious.txt in the next archive would land
  // on the file to protect.
  Archive("A.ZIP", {Link("docs", "../../"), {"keep.txt", "kept\n"}});
  // ok.txt shows that one refused entry does not stop the rest.
  Archive("B.ZIP", {{"docs/precious.txt", "evil\n"}, {"docs/", "", 3, 040755}, {"ok.txt", "ok\n"}});
  const Result a = Extract("A.ZIP");
  EXPECT_EQ(a.exitCode, archivers::kExitWarning) << a.output;
  EXPECT_NE(a.output.find("docs: a link to ../../, outside the target"), std::string::npos)
      << a.output;
  // The link became a plain file; the escape is tried again through a link left by hand.
  ::unlink((dir / "home/work/out/docs").c_str());
  // Puts back the link that the first extraction refused to make, so B.ZIP meets it as it would
  // one that was there before.
  ASSERT_EQ(::symlink("../../", (dir / "home/work/out/docs").c_str()), 0);
  const Result b = Extract("B.ZIP");
  EXPECT_EQ(b.exitCode, archivers::kExitWarning) << b.output;
  EXPECT_NE(b.output.find("docs/precious.txt: not extracted, its folder is a link that leads "
                          "out of the target"),
            std::string::npos)
      << b.output;
  EXPECT_EQ(ReadFile(dir / "home/work/out/ok.txt"), "ok\n");
  EXPECT_EQ(ReadFile(dir / "home/work/out/keep.txt"), "kept\n");
  ExpectNothingOutside();
}

TEST_F(PkunzipOutside, OnlyLinksThatStayInsideStayLinks) {
  struct Case {
    std::string leadsTo;
    bool staysLink;
  };
  // Where a link leads is counted from the target folder: sub/../../../precious.txt goes into sub,
  // back to out, then up to work and home, and so is outside. A part that does not exist still
  // counts, as in nowhere/../../x, which ends in work. The 300 letters are longer than a file name
  // may be, so looking that part up fails in another way than for a missing one.
  const std::vector<Case> cases = {
      {"inside.txt", true},
      {"sub/../inside.txt", true},
      {"./sub", true},
      {"../precious.txt", false},
      {"../../precious.txt", false},
      {"sub/../../../precious.txt", false},
      {"/etc/passwd", false},
      {dir / "home/precious.txt", false},
      {"chain", true},  // chain -> ../.. is made a plain file first, so this now stays inside
      {"nowhere/../../x", false},
      {std::string(300, 'a') + "/../../../x", false},
  };
  // Gives the links something real to lead to: a file, a folder, and a link that itself leads out.
  std::vector<Entry> entries{{"inside.txt", "in\n"}, {"sub/", "", 3, 040755},
                             Link("chain", "../..")};
  for (size_t i = 0; i < cases.size(); ++i)
    entries.push_back(Link("l" + std::to_string(i), cases[i].leadsTo));
  Archive("A.ZIP", entries);
  const Result r = Extract("A.ZIP");
  EXPECT_EQ(r.exitCode, archivers::kExitWarning) << r.output;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string path = dir / ("home/work/out/l" + std::to_string(i));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and say nothing about whether it stayed
    // one.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << cases[i].leadsTo;
    EXPECT_EQ(S_ISLNK(st.st_mode), cases[i].staysLink) << cases[i].leadsTo;
    if (!cases[i].staysLink) {
      // A refused link is left as a plain file holding the path it would have led to.
      EXPECT_EQ(ReadFile(path), cases[i].leadsTo);
    }
  }
  ExpectNothingOutside();
}

// Planted links named like velmore's own files leave what they lead to alone.
TEST_F(PkunzipOutside, PlantedLinksToTheUsersFilesBecomePlainFiles) {
  // One link is absolute and one relative, and both lead to home/precious.txt.
  Archive("A.ZIP", {Link("velmore.cfg", dir / "home/precious.txt"),
                    Link("@list.asc", "../../precious.txt")});
  // The second round extracts over the plain files the first one left, and must give the same
  // result.
  for (const std::string switches : {"-e", "-d"}) {
    const Result r = Extract("A.ZIP", switches);
    EXPECT_EQ(r.exitCode, archivers::kExitWarning) << r.output;
    EXPECT_EQ(ReadFile(dir / "home/work/out/velmore.cfg"), dir / "home/precious.txt");
    EXPECT_EQ(ReadFile(dir / "home/work/out/@list.asc"), "../../precious.txt");
  }
  ExpectNothingOutside();
}

TEST_F(PkunzipOutside, EntryNamesThatClimbOutLandInside) {
  // Each name tries another way out: climbing at the front or in the middle, an absolute path, a
  // drive letter, and backslashes, which are separators in entries marked as made under DOS. The
  // explicit length of 22 keeps what follows the NUL in the string. In the last name each folder
  // is short enough to exist, but three steps up from a depth of two end one level above the
  // target.
  const std::vector<Entry> entries = {
      {"../escape1.txt", "1"},
      {"../../escape2.txt", "2"},
      {"/tmp/escape3.txt", "3"},
      {"a/../../escape4.txt", "4"},
      {"..\\..\\escape5.txt", "5", 0, 0},
      {"C:\\escape6.txt", "6", 0, 0},
      {"C:/escape7.txt", "7"},
      {std::string("nul\0/../../escape8.txt", 22), "8"},
      {std::string(200, 'd') + "/" + std::string(200, 'e') + "/../../../escape9.txt", "9"},
  };
  Archive("A.ZIP", entries);
  for (const std::string switches : {"-e", "-d"}) {
    const Result r = Extract("A.ZIP", switches);
    (void)r;  // unzip may warn about any of these names; only where they land matters
    ExpectNothingOutside();
  }
}

// Modes restored from the archive lose what the umask withholds; a folder that was there
// keeps its own.
TEST_F(PkunzipOutside, RestoredModesFollowTheUmask) {
  // The modes are more open than the masks below allow, and setid.txt also has the setuid and
  // setgid bits. mine/ has no entry of its own, only a file inside it.
  Archive("A.ZIP", {{"open.txt", "o", 3, 0100777}, {"shared.txt", "s", 3, 0100666},
                    {"setid.txt", "x", 3, 0106755}, {"dir/", "", 3, 040777},
                    {"dir/in.txt", "i", 3, 0100664}, {"mine/new.txt", "n", 3, 0100644}});
  // A mask of 0 withholds nothing, so that round shows what is dropped for other reasons than the
  // umask.
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    // Starts each round with an empty target, so that no mode is left over from the mask before.
    fs::remove_all(dir / "home/work/out");
    MakeDir(dir / "home/work/out");
    MakeDir(dir / "home/work/out/mine");
    ::chmod((dir / "home/work/out/mine").c_str(), 0775);
    // A child process inherits the umask, so it is set just around the run and put back before the
    // test makes files of its own.
    const mode_t before = ::umask(mask);
    const Result r = Extract("A.ZIP");
    ::umask(before);
    EXPECT_EQ(r.exitCode, archivers::kExitGood) << r.output;
    auto mode = [&](const std::string& name) {
      struct stat st {};
      EXPECT_EQ(::lstat((dir / ("home/work/out/" + name)).c_str(), &st), 0) << name;
      // Drops the file type but keeps the setuid, setgid and sticky bits, so a setid bit that
      // survived would show.
      return st.st_mode & 07777;
    };
    // With mask 022 this is 0755, with 077 it is 0700, and with 0 the full 0777.
    EXPECT_EQ(mode("open.txt"), 0777 & ~mask) << std::oct << mask;
    EXPECT_EQ(mode("shared.txt"), 0666 & ~mask) << std::oct << mask;
    // The archive says 06755, but the setid bits must be gone under every mask, even 0.
    EXPECT_EQ(mode("setid.txt"), 0755 & ~mask) << std::oct << mask;
    EXPECT_EQ(mode("dir"), 0777 & ~mask) << std::oct << mask;
    EXPECT_EQ(mode("dir/in.txt"), 0664 & ~mask) << std::oct << mask;
    // The folder was there before, so neither the archive nor the mask may change its mode.
    EXPECT_EQ(mode("mine"), 0775u) << std::oct << mask;
  }
}

TEST(Zip2exeMode, TheProgramsModeFollowsTheUmask) {
  TempDir dir;
  WriteFile(dir / "a.txt", "alpha\n");
  Zip(dir.path(), {"-q", "pack.zip", "a.txt"});
  ::chmod((dir / "pack.zip").c_str(), 0600);
  // pack.exe is not removed between rounds, so the later ones also show that a program already
  // there gets the new mode: 0755, then 0700, then 0750.
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{027}}) {
    const mode_t before = ::umask(mask);
    const Result r = RunProgram(Staged("zip2exe.exe"), {"PACK.ZIP"}, In(dir.path()));
    ::umask(before);
    ASSERT_EQ(r.exitCode, archivers::kExitGood) << r.output;
    struct stat st {};
    ASSERT_EQ(::stat((dir / "pack.exe").c_str(), &st), 0);
    // The archive was set to 0600 above, so a mode copied from it would fail here.
    EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask) << std::oct << mask;
  }
}

TEST(PkzipLinks, ADanglingArchiveLinkIsRefusedAndALinkedFileIsStoredAsALink) {
  TempDir dir;
  MakeDir(dir / "work");
  WriteFile(dir / "secret.txt", "secret\n");
  WriteFile(dir / "work/a.txt", "alpha\n");
  ASSERT_EQ(::symlink("../secret.txt", (dir / "work/key.txt").c_str()), 0);
  // Leads to a file that does not exist; creating the archive through it would make made.zip
  // outside the work folder.
  ASSERT_EQ(::symlink("../made.zip", (dir / "work/new.zip").c_str()), 0);

  const Result dangling = RunProgram(Staged("pkzip.exe"), {"new.zip", "a.txt"}, In(dir / "work"));
  EXPECT_EQ(dangling.exitCode, archivers::kExitCannotAccess) << dangling.output;
  // The exit code alone would not show whether something was written through the link first.
  EXPECT_FALSE(Exists(dir / "made.zip"));

  const Result r = RunProgram(Staged("pkzip.exe"), {"all.zip", "*.*"}, In(dir / "work"));
  ASSERT_EQ(r.exitCode, archivers::kExitGood) << r.output;
  MakeDir(dir / "check");
  const Result listed = RunProgram("unzip", {"-Z", "-l", dir / "work/all.zip"}, {});
  // The listing starts each line with the mode, and a leading l marks a link.
  EXPECT_NE(listed.output.find("lrwx"), std::string::npos) << listed.output;
  const Result content = RunProgram("unzip", {"-p", dir / "work/all.zip", "key.txt"}, {});
  // The entry's data is the link's path; "secret" here would mean that the file behind it had been
  // stored.
  EXPECT_EQ(content.output, "../secret.txt");
}

}  // namespace
}  // namespace archtest
