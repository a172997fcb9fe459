// The real velmore in a pseudo-terminal running the real archivers from the workflow menus,
// with a temporary directory as every path of its settings file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/process_tree.h"
#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "velmore_session.h"

namespace {

namespace fs = std::filesystem;
using support::ProcessResult;
using support::ReadFile;
using support::RunWithOurEnv;

constexpr int kWaitMs = 15000;
const char* const kF4 = "\x1bOS";
const char* const kF6 = "\x1b[17~";
const char* const kF8 = "\x1b[19~";
const char* const kF9 = "\x1b[20~";
const char* const kRight = "\x1b[C";

void Spit(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

const std::string kZip = "/usr/bin/zip";
const std::string kUnzip = "/usr/bin/unzip";

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.insert(l);
  return lines;
}

struct Workflows : ::testing::Test {
  support::TempDir scratch;  // an 8.3 name, so its DOS path is plain
  fs::path dir{scratch.path()};
  std::string dos;  // its DOS path, with a final backslash
  support::PtyTerminal term;

  Workflows() {
    dos = "C:" + dir.string() + "/";
    std::replace(dos.begin(), dos.end(), '/', '\\');
  }

  fs::path Src() const { return dir / "src"; }
  fs::path Zips() const { return dir / "zips"; }
  // Does not exist before a run; DOS makes new names in the case they are given.
  fs::path Out() const { return dir / "OUT" / "NEW"; }

  void WriteSettings(const std::string& password = "SECRET") {
    fs::create_directories(Src());
    fs::create_directories(Zips());
    const std::string lines[] = {dos,         dos + "SRC\\", dos + "ZIPS\\", dos + "ZIPS\\",
                                 dos + "OUT\\NEW\\", "C:\\BIN\\SH", "-a", "-e", "-vd",
                                 dos + "samcom.txt", password};
    std::string cfg;
    for (const std::string& l : lines) cfg += l + "\r\n";
    Spit(dir / "velmore.cfg", cfg);
  }

  void Start(bool clickPastTitle = false) {
    std::string error;
    ASSERT_TRUE(term.Start({e2e::DistVelmore()}, e2e::VelmoreEnv(dir.string(), {"SHELL=/bin/sh"}),
                           dir.string(), error))
        << error;
    Wait("PRESS Any Key To Continue");
    if (clickPastTitle) {
      Click(40, 12);
    } else {
      Press("x");
    }
    Wait("Please Enter Your Choice");
  }
  // Sends once the program waits for input, so a flush at the top of its loop or a
  // prompt's alert cannot swallow the keys.
  void Press(const std::string& bytes) { e2e::Press(term, bytes, kWaitMs); }
  void Wait(const std::string& text) { e2e::Wait(term, text, kWaitMs); }
  // A click of the left button on a cell counted from (1, 1).
  // A quick one: the release follows the press at once. The mouse driver latches the
  // press, so the program sees it however late it looks, while a button still held when
  // it looks again, as a loaded machine could make a slower click, would count twice.
  void Click(int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    Press("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  }
  void AnyKeyBackTo(const std::string& menuTitle) { e2e::AnyKeyBackTo(term, menuTitle, kWaitMs); }
  void QuitFromMenu(const std::string& quitItem) { e2e::QuitFromMenu(term, quitItem, kWaitMs); }
  void ZipInto(const fs::path& archive, const std::vector<std::string>& files,
               const std::string& password = "") {
    std::vector<std::string> argv = {kZip, "-q", "-X"};
    if (!password.empty()) argv.insert(argv.end(), {"-P", password});
    argv.push_back(archive.string());
    argv.insert(argv.end(), files.begin(), files.end());
    const ProcessResult r = RunWithOurEnv(argv, {}, Src().string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  void SourceFiles() {
    Spit(Src() / "a.txt", "alpha\n");
    Spit(Src() / "b.txt", "bravo, not marked\n");
    Spit(Src() / "Long-Report-2024.txt", std::string(5000, 'L') + "\n");
    Spit(Src() / "zz.txt", "zulu\n");
  }
  // Marks LONG-R~1.TXT, A.TXT and ZZ.TXT with the keys, then names the archive. The host
  // names sort Long-Report-2024.txt first.
  void CreateWithMarks(const std::string& zipName) {
    Press("1");
    Wait("CREATE ZIP MENU");
    Press("1");
    Wait("LONG-R~1.TXT");
    Press("\r");    // LONG-R~1.TXT; the cursor moves on to A.TXT
    Press("\r");    // A.TXT
    Press(kRight);  // past B.TXT
    Press("\r");    // ZZ.TXT, the last name
    Press("\x1b");
    Wait("@LIST.ASC");
    Press("2");
    Wait("PLEASE -ENTER- ZIP NAME");
    Press(zipName + "\r");
    Wait(zipName);
  }
};

TEST_F(Workflows, CreateZipsTheMarkedFilesUnderTheirHostNames) {
  WriteSettings();
  SourceFiles();
  Start();
  CreateWithMarks("made.zip");
  Press("3");
  Wait("PRESS Any Key To Continue . . .");
  // zip's progress, passed on by pkzip.exe, from the top of the cleared screen in its colour
  // (3, cyan on black), each line whole and in the order of the response file.
  const std::string progress[] = {"  adding: Long-Report-2024.txt (deflated 100%)",
                                  "  adding: a.txt (stored 0%)", "  adding: zz.txt (stored 0%)", ""};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(term.RowText(row), progress[row] + std::string(80 - progress[row].size(), ' '))
        << term.Dump();
    for (int col = 0; col < static_cast<int>(progress[row].size()); ++col) {
      const support::Cell cell = term.CellAt(col, row);
      EXPECT_TRUE(cell.fg == 6 && cell.bg == 0) << "row " << row << " col " << col;
    }
  }
  Press(" ");
  Wait("CREATE ZIP MENU");
  const fs::path archive = Zips() / "made.zip";
  ASSERT_TRUE(fs::exists(archive)) << term.Dump();
  EXPECT_EQ(ReadFile(dir / "@list.asc"), "LONG-R~1.TXT\r\nA.TXT\r\nZZ.TXT\r\n");
  EXPECT_EQ(RunWithOurEnv({kUnzip, "-tq", archive.string()}).exitCode, 0);
  const ProcessResult names = RunWithOurEnv({kUnzip, "-Z1", archive.string()});
  ASSERT_EQ(names.exitCode, 0);
  EXPECT_EQ(Lines(names.out), (std::set<std::string>{"a.txt", "Long-Report-2024.txt", "zz.txt"}));
  QuitFromMenu("4");
}

TEST_F(Workflows, CreateWithThePasswordOnEncryptsWithIt) {
  WriteSettings("SECRET");
  SourceFiles();
  Start();
  CreateWithMarks("secret.zip");
  Press(kF9);
  Wait("-PASSWORD:  ON");
  Press("3");
  Wait("PASSWORD = >******");
  Press("y");
  AnyKeyBackTo("CREATE ZIP MENU");
  const fs::path archive = Zips() / "secret.zip";
  ASSERT_TRUE(fs::exists(archive)) << term.Dump();
  const fs::path right = dir / "right", wrong = dir / "wrong";
  EXPECT_EQ(RunWithOurEnv({kUnzip, "-q", "-P", "SECRET", archive.string(), "-d", right.string()}).exitCode, 0);
  EXPECT_TRUE(ReadFile(right / "Long-Report-2024.txt") == ReadFile(Src() / "Long-Report-2024.txt"));
  EXPECT_EQ(ReadFile(right / "a.txt"), "alpha\n");
  EXPECT_NE(RunWithOurEnv({kUnzip, "-q", "-P", "WRONG", archive.string(), "-d", wrong.string()}).exitCode, 0);
  EXPECT_FALSE(fs::exists(wrong / "a.txt") && ReadFile(wrong / "a.txt") == "alpha\n");
  // The screen never showed the password itself.
  EXPECT_EQ(term.Output().find("SECRET"), std::string::npos);
  QuitFromMenu("4");
}

struct UnzipCase {
  const char* name;
  std::string password;
};

void PrintTo(const UnzipCase& c, std::ostream* os) { *os << c.name; }

class UnzipRun : public Workflows, public ::testing::WithParamInterface<UnzipCase> {};

TEST_P(UnzipRun, ExtractsIntoATargetThatDidNotExist) {
  const std::string password = GetParam().password;
  WriteSettings(password.empty() ? "UNUSED" : password);
  SourceFiles();
  ZipInto(Zips() / "pack.zip", {"a.txt", "Long-Report-2024.txt"}, password);
  ASSERT_FALSE(fs::exists(Out()));
  Start();
  Press("2");
  Wait("THE UNZIPPER MENU");
  if (!password.empty()) {
    Press(kF9);
    Wait("-PASSWORD:  ON");
  }
  Press("1");
  Wait("PACK.ZIP");
  Press("\r");
  Wait("PACK.ZIP    <");
  Press("2");
  if (!password.empty()) Wait("UNZIP Will -EXTRACT- Using:");
  AnyKeyBackTo("THE UNZIPPER MENU");
  EXPECT_EQ(ReadFile(Out() / "a.txt"), ReadFile(Src() / "a.txt")) << term.Dump();
  EXPECT_TRUE(ReadFile(Out() / "Long-Report-2024.txt") == ReadFile(Src() / "Long-Report-2024.txt"));
  QuitFromMenu("3");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPassword, UnzipRun,
                         ::testing::Values(UnzipCase{"Plain", ""}, UnzipCase{"Password", "PASS123"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Workflows, MakeExeWritesAProgramThatExtractsTheFiles) {
  WriteSettings();
  SourceFiles();
  ZipInto(Zips() / "selfx.zip", {"a.txt", "zz.txt"});
  Start();
  Press("3");
  Wait("THE MAKE EXE MENU");
  Press("1");
  Wait("SELFX.ZIP");
  Press("\r");
  Wait("SELFX.ZIP   <");
  Press("2");
  AnyKeyBackTo("THE MAKE EXE MENU");
  const fs::path program = Zips() / "selfx.exe";
  ASSERT_TRUE(fs::exists(program)) << term.Dump();
  const fs::path unpack = dir / "unpack";
  fs::create_directories(unpack);
  EXPECT_EQ(RunWithOurEnv({program.string()}, {}, unpack.string()).exitCode, 0);
  EXPECT_EQ(ReadFile(unpack / "a.txt"), "alpha\n");
  EXPECT_EQ(ReadFile(unpack / "zz.txt"), "zulu\n");
  QuitFromMenu("3");
}

TEST_F(Workflows, F8TellsADamagedArchiveFromAGoodOne) {
  WriteSettings();
  SourceFiles();
  ZipInto(Zips() / "good.zip", {"a.txt"});
  ASSERT_EQ(RunWithOurEnv({kZip, "-q", "-0", "-X", (Zips() / "bad.zip").string(), "zz.txt"}, {}, Src().string()).exitCode, 0);
  std::string bytes = ReadFile(Zips() / "bad.zip");
  bytes[bytes.find("zulu")] ^= 1;  // stored data: the CRC no longer matches
  Spit(Zips() / "bad.zip", bytes);
  ASSERT_NE(RunWithOurEnv({kUnzip, "-tq", (Zips() / "bad.zip").string()}).exitCode, 0);
  Start();
  Press("1");
  Wait("CREATE ZIP MENU");
  Press(kF8);
  Wait("GOOD.ZIP");
  Press("*");
  // The archivers report a bad CRC as a warning, code 1.
  Wait("                       WARNING!  FAILED CRC/PASSWORD/ETC.");
  EXPECT_FALSE(term.ScreenContains("FINISHED!"));
  Wait("PRESS Any Key To Continue . . .");
  Press(" ");
  // GOOD.ZIP tests clean: straight on to the end of the run.
  Wait("FINISHED! -- PRESS Any Key to Continue");
  EXPECT_FALSE(term.ScreenContains("WARNING!"));
  Press(" ");
  Wait("CREATE ZIP MENU");
  QuitFromMenu("4");
}

// An encrypted archive tests clean with F9 on, and without it is said to need the
// password, which is not a failed check sum.
TEST_F(Workflows, F8TestsAnEncryptedArchiveWithThePasswordOfF9) {
  WriteSettings();
  SourceFiles();
  ZipInto(Zips() / "locked.zip", {"a.txt", "zz.txt"}, "SECRET");
  Start();
  Press("1");
  Wait("CREATE ZIP MENU");
  Press(kF8);
  Wait("LOCKED.ZIP");
  Press("*");
  Wait("                       WARNING!  FAILED CRC/PASSWORD/ETC.");
  EXPECT_TRUE(term.ScreenContains("needs a password")) << term.Dump();
  EXPECT_FALSE(term.ScreenContains("bad CRC")) << term.Dump();
  Wait("PRESS Any Key To Continue . . .");
  Press(" ");
  Wait("FINISHED! -- PRESS Any Key to Continue");
  Press(" ");
  Wait("CREATE ZIP MENU");

  Press(kF9);
  Wait("-PASSWORD:  ON");
  Press(kF8);
  Wait("LOCKED.ZIP");
  Press("*");
  Wait("FINISHED! -- PRESS Any Key to Continue");
  EXPECT_FALSE(term.ScreenContains("WARNING!")) << term.Dump();
  EXPECT_FALSE(term.ScreenContains("PRESS Any Key To Continue")) << term.Dump();
  Press(" ");
  Wait("CREATE ZIP MENU");
  QuitFromMenu("4");
}

TEST_F(Workflows, F4WritesARepairedArchiveAndF6ListsTheEntries) {
  WriteSettings();
  SourceFiles();
  ZipInto(Zips() / "cut.zip", {"a.txt", "zz.txt"});
  std::string bytes = ReadFile(Zips() / "cut.zip");
  Spit(Zips() / "cut.zip", bytes.substr(0, bytes.size() - 30));  // the end record is gone
  ZipInto(Zips() / "list.zip", {"a.txt", "Long-Report-2024.txt"});
  Start();
  Press("1");
  Wait("CREATE ZIP MENU");
  Press(kF4);
  Wait("CUT.ZIP");
  Press("\r");
  AnyKeyBackTo("CREATE ZIP MENU");
  const fs::path fixed = Zips() / "pkfixed.zip";
  ASSERT_TRUE(fs::exists(fixed)) << term.Dump();
  EXPECT_EQ(RunWithOurEnv({kUnzip, "-tq", fixed.string()}).exitCode, 0);
  EXPECT_EQ(ReadFile(Zips() / "cut.zip"), bytes.substr(0, bytes.size() - 30));

  Press(kF6);
  Wait("LIST.ZIP");
  Press(kRight);  // CUT.ZIP, LIST.ZIP, PKFIXED.ZIP
  Press("\r");
  Wait("Long-Report-2024.txt");
  EXPECT_TRUE(term.ScreenContains("a.txt"));
  AnyKeyBackTo("CREATE ZIP MENU");
  QuitFromMenu("4");
}

// A listing longer than the screen stops after each screenful with a prompt on the last
// row; a key shows the next, Esc ends it.
TEST_F(Workflows, F6PagesALongListing) {
  WriteSettings();
  fs::create_directories(Src());
  std::vector<std::string> names;
  for (int i = 1; i <= 60; ++i) {
    names.push_back("entry" + std::to_string(100 + i) + ".txt");
    Spit(Src() / names.back(), names.back());
  }
  ZipInto(Zips() / "many.zip", names);
  Start();
  Press("1");
  Wait("CREATE ZIP MENU");
  Press(kF6);
  Wait("MANY.ZIP");
  Press("\r");
  Wait("-- More --");
  EXPECT_EQ(term.Text(0, 24, 10), "-- More --") << term.Dump();
  EXPECT_TRUE(term.ScreenContains("entry101.txt")) << term.Dump();
  Press(" ");
  Wait("entry140.txt");
  Wait("-- More --");
  EXPECT_FALSE(term.ScreenContains("entry160.txt")) << term.Dump();
  Press("\x1b");
  Wait("PRESS Any Key To Continue . . .");
  EXPECT_FALSE(term.ScreenContains("entry160.txt")) << term.Dump();
  EXPECT_FALSE(term.ScreenContains("-- More --")) << term.Dump();
  Press(" ");
  Wait("CREATE ZIP MENU");
  QuitFromMenu("4");
}

// The title, main menu, Unzip menu, F8 label, picker, run, prompts and quitting, all by clicks.
// Ctrl+C while F4 or F8 has unzip testing a large archive: the archiver program and
// everything it started end together, its work directory goes, and velmore goes on.
struct InterruptCase {
  const char* name;
  const char* key;
  const char* pick;     // what chooses the archive in the picker
  const char* program;  // the archiver program velmore runs
  bool finished;        // a run of several archives ends with a FINISHED prompt
};
class InterruptedRun : public Workflows, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptedRun, CtrlCLeavesNoProcessAndNoDirectory) {
  const InterruptCase& c = GetParam();
  WriteSettings();
  // Deflated zeros: a small archive whose test takes unzip most of a second.
  Spit(dir / "zeros.py",
       "import sys, zipfile\n"
       "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
       "    with z.open('zeros.bin', 'w') as f:\n"
       "        for _ in range(256): f.write(bytes(1 << 20))\n");
  ASSERT_EQ(RunWithOurEnv({"/usr/bin/python3", (dir / "zeros.py").string(), (Zips() / "big.zip").string()})
                .exitCode,
            0);
  Start();
  Press("1");
  Wait("CREATE ZIP MENU");
  Press(c.key);
  Wait("BIG.ZIP");
  Press(c.pick);
  const std::vector<proctree::Process> started =
      proctree::WaitForDescendant(term.Pid(), "unzip", kWaitMs);
  ASSERT_FALSE(started.empty()) << "unzip never ran\n" << term.Dump();
  const auto archiver = std::find_if(started.begin(), started.end(),
                                     [&](const proctree::Process& p) { return p.name == c.program; });
  ASSERT_NE(archiver, started.end()) << c.program << " does not run unzip";
  term.Send("\x03");
  ASSERT_TRUE(term.WaitUntil([&] { return !proctree::StillRuns(*archiver); }, kWaitMs));
  for (const proctree::Process& p : started) {
    EXPECT_FALSE(proctree::StillRuns(p)) << p.name << " " << p.pid << " outlived " << c.program;
  }
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(Zips())) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"big.zip"}));
  Wait("PRESS Any Key To Continue . . .");
  Press(" ");
  if (c.finished) {
    Wait("FINISHED! -- PRESS Any Key to Continue");
    Press(" ");
  }
  Wait("CREATE ZIP MENU");
  QuitFromMenu("4");
}

INSTANTIATE_TEST_SUITE_P(RepairAndTest, InterruptedRun,
                         ::testing::Values(InterruptCase{"F4", kF4, "\r", "pkzipfix.exe", false},
                                           InterruptCase{"F8", kF8, "*", "pkunzip.exe", true}),
                         [](const ::testing::TestParamInfo<InterruptCase>& p) {
                           return std::string(p.param.name);
                         });

// The title, main menu, Unzip menu, F8 label, picker, run, prompts and quitting, all by clicks.

TEST_F(Workflows, UnzipByClicksAlone) {
  WriteSettings();
  SourceFiles();
  ZipInto(Zips() / "mouse.zip", {"a.txt", "zz.txt"});
  Start(true);
  EXPECT_EQ(term.Screen().mouse, 3);
  Click(30, 10);  // main menu item 2
  Wait("THE UNZIPPER MENU");
  Click(20, 25);  // F8-TEST ZIPFILE(S)
  Wait("MOUSE.ZIP");
  Click(23, 15);  // <ENTER>=Select marks it
  Click(54, 15);  // <ESC>= GO!
  Wait("FINISHED! -- PRESS Any Key to Continue");
  Click(40, 12);
  Wait("THE UNZIPPER MENU");
  Click(34, 4);  // 1. SELECT ZIP FILE
  Wait("MOUSE.ZIP");
  Click(23, 15);  // <ENTER>=Select
  Wait("MOUSE.ZIP   <");
  Click(34, 5);  // 2. UNZIP FILE
  Wait("PRESS Any Key To Continue . . .");
  Click(40, 12);  // any button answers the prompt
  Wait("THE UNZIPPER MENU");
  EXPECT_EQ(ReadFile(Out() / "a.txt"), "alpha\n");
  EXPECT_EQ(ReadFile(Out() / "zz.txt"), "zulu\n");
  Click(33, 6);  // 3. QUIT
  Wait("Please Enter Your Choice ?");
  Click(31, 14);  // 6. QUIT
  Wait("QUIT Program");
  Click(47, 13);  // Y
  std::optional<int> status = term.WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// Without a settings file every path is the starting directory, which holds no archiver:
// the ones shipped beside the binary run.
TEST_F(Workflows, WithoutASettingsFileTheShippedArchiversRun) {
  SourceFiles();
  ASSERT_EQ(RunWithOurEnv({kZip, "-q", "-X", (dir / "fresh.zip").string(), "a.txt", "zz.txt"}, {}, Src().string()).exitCode, 0);
  ASSERT_FALSE(fs::exists(dir / "pkzip.exe"));
  Start();
  Press("1");
  Wait("CREATE ZIP MENU");
  Press(kF6);
  Wait("FRESH.ZIP");
  Press("\r");
  Wait("zz.txt");
  EXPECT_FALSE(term.ScreenContains("An ERROR has occurred"));
  AnyKeyBackTo("CREATE ZIP MENU");
  QuitFromMenu("4");
}

}  // namespace
