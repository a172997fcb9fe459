#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "help/help_section.h"
#include "help/help_texts.h"
#include "help/help_viewer.h"
#include "support/expect_frame.h"
#include "support/read_file.h"
#include "support/virtual_pc.h"
#include "ui/key_codes.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;

using ui::kErrorLineText;
using ui::kEsc;

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// n lines "unzip line 1" ... "unzip line n".
std::vector<std::string> Body(int n) {
  std::vector<std::string> b;
  for (int i = 1; i <= n; ++i) b.push_back("unzip line " + std::to_string(i));
  return b;
}

std::vector<std::string> Section(const std::string& marker, std::vector<std::string> body, bool closed = true) {
  body.insert(body.begin(), marker);
  if (closed) body.push_back("****");
  return body;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The help file lies in PkzipPath, C:\PK\, over a screen the viewer must give back.
struct HelpRig {
  vpc::VirtualPc v;
  explicit HelpRig(vpc::Options o = {}) : v(o) {
    v.app->defaults[app::PkzipPath] = "C:\\PK\\";
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) v.pc->video.Put(col - 1, row - 1, static_cast<uint8_t>('a' + (col + row) % 26), 0x1E);
    under = v.pc->video.bytes;
  }
  void HelpFile(const std::vector<std::string>& lines) { v.WriteFile("PK/velmore.hlp", Lines(lines)); }
  // Shows the section until the script runs dry; true when the viewer returned.
  bool Show(std::string_view marker = "**unzip**", int slot = 2) {
    return v.Run([&] { help::ShowHelp(*v.app, marker, slot); });
  }
  std::string TextRow(int row) { return v.Text(19, row, 46); }
  static std::string Padded(const std::string& s) { return s + std::string(46 - s.size(), ' '); }
  // The 15 rows of the text area, trailing blanks removed.
  std::vector<std::string> Page() {
    std::vector<std::string> rows;
    for (int row = 5; row <= 19; ++row) {
      std::string t = TextRow(row);
      t.erase(t.find_last_not_of(' ') + 1);
      rows.push_back(t);
    }
    return rows;
  }
  // What a page showing lines first..last of Body() looks like.
  static std::vector<std::string> BodyPage(int first, int last) {
    std::vector<std::string> rows;
    for (int n = first; n <= last; ++n) rows.push_back("unzip line " + std::to_string(n));
    rows.resize(15);
    return rows;
  }
  size_t Tones() const { return v.host.tones.size(); }
  // The last screen shown with the text at the place, or null.
  const pc::VideoMemory* FrameShowing(int col, int row, std::string_view text) const {
    for (auto f = v.host.frames.rbegin(); f != v.host.frames.rend(); ++f) {
      bool same = true;
      for (size_t i = 0; i < text.size() && same; ++i)
        same = f->Char(col - 1 + static_cast<int>(i), row - 1) == static_cast<uint8_t>(text[i]);
      if (same) return &*f;
    }
    return nullptr;
  }
  ui::ScreenSlot under;
};

struct HelpTest : HelpRig, ::testing::Test {};

struct MonoHelpTest : HelpRig, ::testing::Test {
  MonoHelpTest() : HelpRig(vpc::Options{.mode = 7, .mouse = false}) {}
};

void ExpectBox(vpc::VirtualPc& v, uint8_t keyLineAttr) {
  vpc::ExpectFrame(v, {16, 3, 66, 21});
  EXPECT_EQ(v.Attr(16, 3), A(15, 3));
  EXPECT_EQ(v.Attr(66, 21), A(15, 3));
  EXPECT_EQ(v.Text(39, 3, 4), "HELP");
  EXPECT_EQ(v.Attr(39, 3), A(14, 3));
  EXPECT_EQ(v.Attr(42, 3), A(14, 3));
  EXPECT_EQ(v.Text(17, 20, 49), std::string(help::kHelpKeyLine));
  EXPECT_EQ(v.Attr(17, 20), keyLineAttr);
  EXPECT_EQ(v.Attr(65, 20), keyLineAttr);
  // The box's inside is cyan, its text white on cyan, and nothing outside it changed.
  EXPECT_EQ(v.Attr(17, 4) >> 4, 3);
  EXPECT_EQ(v.Attr(19, 5), A(15, 3));
  EXPECT_EQ(v.Attr(64, 19), A(15, 3));
  EXPECT_EQ(v.Attr(15, 3), 0x1E);
  EXPECT_EQ(v.Attr(67, 21), 0x1E);
  EXPECT_EQ(v.Attr(16, 22), 0x1E);
}

TEST_F(HelpTest, DrawsTheBoxAndTheFirstPageInColour) {
  HelpFile(std::vector<std::string>{"intro"} + Section("**unzip**", Body(10)));
  ASSERT_FALSE(Show());
  ExpectBox(v, A(11, 1));
  EXPECT_EQ(Page(), BodyPage(1, 10));
  EXPECT_FALSE(v.pc->video.CursorVisible());
  // The screen under the box was saved into the slot the caller named.
  EXPECT_EQ(v.ui->store.slots[1], under);
}

TEST_F(MonoHelpTest, DrawsTheSameBoxOnAMonochromeScreenWithoutTheBlueKeyLine) {
  HelpFile(Section("**unzip**", Body(3)));
  ASSERT_FALSE(Show());
  ExpectBox(v, A(11, 3));
  EXPECT_EQ(Page(), BodyPage(1, 3));
}

// The page keys by section length, as the user meets them.
struct PagingCase {
  const char* name;
  int bodyLines;
  std::vector<uint8_t> scans;  // extended keys pressed in turn
  size_t tones;
  int first, last;  // the lines the page shows at the end
};

class HelpPaging : public HelpTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(HelpPaging, TurnsPagesAndSoundsAtTheEnds) {
  const PagingCase& c = GetParam();
  HelpFile(Section("**zipup**", {"another section"}) + Section("**unzip**", Body(c.bodyLines)));
  for (uint8_t s : c.scans) v.Ext(s);
  ASSERT_FALSE(Show());
  EXPECT_EQ(Tones(), c.tones);
  EXPECT_EQ(Page(), BodyPage(c.first, c.last));
}

using ui::kScanPgDn;
using ui::kScanPgUp;
constexpr uint8_t kF1 = ui::kScanF1;

INSTANTIATE_TEST_SUITE_P(
    Sections, HelpPaging,
    ::testing::Values(
        PagingCase{"TenLinesPgDn", 10, {kScanPgDn}, 1, 1, 10},
        PagingCase{"TenLinesPgUp", 10, {kScanPgUp}, 1, 1, 10},
        PagingCase{"TenLinesOtherKey", 10, {kF1}, 1, 1, 10},
        PagingCase{"TwentyLinesToPageTwoWithATone", 20, {kScanPgDn}, 1, 15, 20},
        PagingCase{"TwentyLinesPastTheEnd", 20, {kScanPgDn, kScanPgDn}, 2, 15, 20},
        PagingCase{"TwentyLinesBackWithoutATone", 20, {kScanPgDn, kScanPgUp}, 1, 1, 14},
        PagingCase{"TwentyLinesOtherKeyIsQuiet", 20, {kF1, kScanPgDn, kF1}, 1, 15, 20},
        PagingCase{"SeventyLinesToPageFourQuietly", 70, {kScanPgDn, kScanPgDn, kScanPgDn}, 0, 43, 56},
        PagingCase{"SeventyLinesNeverPastFiftySix", 70, {kScanPgDn, kScanPgDn, kScanPgDn, kScanPgDn}, 1, 43, 56},
        PagingCase{"SeventyLinesBackToPageThree", 70, {kScanPgDn, kScanPgDn, kScanPgDn, kScanPgUp}, 0, 29, 42},
        // The close line counts: fourteen lines turn to a blank page two.
        PagingCase{"FourteenLinesTurnToABlankPage", 14, {kScanPgDn}, 1, 15, 14},
        PagingCase{"FifteenLinesTurnToOneLine", 15, {kScanPgDn}, 1, 15, 15},
        // Thirteen lines and the close fill a page exactly: there is nothing to turn to.
        PagingCase{"ThirteenLinesFillPageOneAndStay", 13, {kScanPgDn}, 1, 1, 13},
        PagingCase{"TwentySevenLinesFillPageTwoAndStay", 27, {kScanPgDn, kScanPgDn}, 2, 15, 27}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HelpTest, ASectionAtTheEndWithoutItsCloseLosesItsLastLine) {
  HelpFile(Section("**zipup**", Body(2)) + Section("**unzip**", {"first", "second", "last"}, false));
  ASSERT_FALSE(Show());
  EXPECT_EQ(Page(), (std::vector<std::string>{"first", "second", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(HelpTest, OnlyTheExactMarkerOpensASection) {
  for (const char* marker : {"**Unzip**", "**unzip** ", " **unzip**"}) {
    HelpRig t;
    t.HelpFile(Section(marker, Body(5)) + Section("**zipup**", Body(5)));
    t.v.Ext(kScanPgDn);
    t.v.Ext(kScanPgUp);
    t.v.Ext(kF1);
    ASSERT_FALSE(t.Show()) << marker;
    ExpectBox(t.v, A(11, 1));
    EXPECT_EQ(t.Page(), std::vector<std::string>(15)) << marker;
    EXPECT_EQ(t.Tones(), 3u) << marker;  // every key on the empty page sounds
  }
}

TEST_F(HelpTest, TheFirstMatchingMarkerIsUsedAndTextOutsideSectionsIsNotShown) {
  HelpFile(std::vector<std::string>{"unzip line 99", "**unzip**x"} + Section("**unzip**", Body(2)) +
           Section("**unzip**", {"a later copy"}));
  ASSERT_FALSE(Show());
  EXPECT_EQ(Page(), BodyPage(1, 2));
}

TEST_F(HelpTest, EscRestoresTheCallersScreenAndLeavesTheKeyboardEmpty) {
  HelpFile(Section("**unzip**", Body(20)));
  v.Ext(kScanPgDn);
  v.Key('x');  // ignored
  v.Key(ui::kEsc);
  ASSERT_TRUE(Show("**unzip**", 3));
  EXPECT_EQ(v.pc->video.bytes, under);
  EXPECT_EQ(v.ui->store.slots[2], under);
  EXPECT_TRUE(v.pc->video.CursorVisible());
  EXPECT_TRUE(v.pc->keys.Empty());
  EXPECT_EQ(v.ui->con().WindowLeft(), 0);
  EXPECT_EQ(v.ui->con().WindowBottom(), 24);
}

TEST_F(HelpTest, LinesFillTheTextAreaRowByRow) {
  const std::string full(46, 'F');
  const std::string longer = std::string(46, 'L') + "tail";
  std::vector<std::string> body = Body(14);
  body[0] = full;     // exactly the width: one row, no blank row after it
  body[5] = longer;   // continues on the next row
  body[13] = full;    // on the last rows, without scrolling the page
  HelpFile(Section("**unzip**", body));
  ASSERT_FALSE(Show());
  std::vector<std::string> page = Page();
  EXPECT_EQ(page[0], full);
  EXPECT_EQ(page[1], "unzip line 2");
  EXPECT_EQ(page[5], std::string(46, 'L'));
  EXPECT_EQ(page[6], "tail");
  EXPECT_EQ(page[7], "unzip line 7");
  EXPECT_EQ(page[13], "unzip line 13");
  EXPECT_EQ(page[14], full);
  EXPECT_EQ(v.Attr(19, 19), A(15, 3));
  EXPECT_EQ(v.Char(66, 19), 179);  // the frame stays
}

TEST_F(HelpTest, ALongBodyIsCountedToItsEndButKeptOnlyInTheTable) {
  HelpFile(Section("**unzip**", Body(150)) + Section("**zipup**", {"x"}));
  help::HelpSection s;
  ASSERT_TRUE(help::ReadHelpSection(*v.app, "**unzip**", s));
  EXPECT_EQ(s.HelpLineCount, 151);
  EXPECT_EQ(s.Line(1), "unzip line 1");
  EXPECT_EQ(s.Line(120), "unzip line 120");
  EXPECT_EQ(s.Line(121), "");
  // A 120-line body: its close is the table's last entry, emptied as any close.
  HelpFile(Section("**unzip**", Body(119)));
  ASSERT_TRUE(help::ReadHelpSection(*v.app, "**unzip**", s));
  EXPECT_EQ(s.HelpLineCount, 120);
  EXPECT_EQ(s.Line(119), "unzip line 119");
  EXPECT_EQ(s.Line(120), "");
}

TEST_F(HelpTest, AMarkerOnTheLastLineGivesAnEmptySection) {
  HelpFile(Section("**zipup**", Body(3)) + std::vector<std::string>{"**unzip**"});
  help::HelpSection s;
  ASSERT_TRUE(help::ReadHelpSection(*v.app, "**unzip**", s));
  EXPECT_EQ(s.HelpLineCount, 0);
}

TEST_F(HelpTest, AMissingHelpFileShowsTheDiskErrorAndNoBox) {
  v.Key(' ');
  ASSERT_TRUE(Show());
  EXPECT_EQ(v.pc->video.bytes, under);
  // What stood on the screen while the box waited for its key.
  bool sawError = false, sawBox = false;
  for (const pc::VideoMemory& f : v.host.frames) {
    std::string row9;
    for (int col = 0; col < 80; ++col) row9.push_back(static_cast<char>(f.Char(col, 8)));
    sawError |= row9.find("FILE/DISK Error !") != std::string::npos;
    sawBox |= f.Char(38, 2) == 'H' && f.Char(39, 2) == 'E';
  }
  EXPECT_TRUE(sawError);
  EXPECT_FALSE(sawBox);
}

// Where the help file is taken from: the user's own in PkzipPath, else the installed one.
TEST(HelpFileLookUp, TheUsersOwnWinsAndOnlyAMissingOneFallsBack) {
  struct Case {
    const char* name;
    const char* own;        // PK/velmore.hlp: a section, "dir" for a directory, "" for none
    const char* installed;  // install/velmore.hlp, "" for none
    const char* shown;      // the first line shown, "" for the disk error
    mode_t ownMode = 0644, installedMode = 0644;
  } cases[] = {
      {"OwnOnly", "own help", "", "own help"},
      {"OwnWins", "own help", "installed help", "own help"},
      {"InstalledWhenNoneIsThere", "", "installed help", "installed help"},
      {"AnUnreadableOwnIsAnError", "dir", "installed help", ""},
      {"Neither", "", "", ""},
      // Others may write it, as an archive extracted here can leave it: not trusted.
      {"AnOwnOthersMayWriteIsAnError", "own help", "installed help", "", 0666},
      {"AnInstalledOneOthersMayWriteIsAnError", "", "installed help", "", 0644, 0664},
  };
  for (const Case& c : cases) {
    HelpRig t;
    auto file = [](const char* line) { return Lines(Section("**unzip**", {line})); };
    if (std::string(c.own) == "dir") {
      std::filesystem::create_directories(t.v.root() / "PK/velmore.hlp");
    } else if (*c.own) {
      t.HelpFile(Section("**unzip**", {c.own}));
    }
    if (*c.installed) t.v.WriteFile("install/velmore.hlp", file(c.installed));
    ::chmod((t.v.root() / "PK/velmore.hlp").c_str(), c.ownMode);
    ::chmod((t.v.root() / "install/velmore.hlp").c_str(), c.installedMode);
    t.v.Key(kEsc);
    t.v.Key(' ');
    ASSERT_TRUE(t.Show()) << c.name;
    const bool box = t.FrameShowing(39, 3, "HELP") != nullptr;
    EXPECT_EQ(box, *c.shown != 0) << c.name;
    if (*c.shown) {
      EXPECT_NE(t.FrameShowing(19, 5, c.shown), nullptr) << c.name;
    } else {
      EXPECT_NE(t.FrameShowing(33, 9, "FILE/DISK Error !"), nullptr) << c.name;
    }
    EXPECT_EQ(t.v.pc->video.bytes, t.under) << c.name;
  }
}

TEST_F(HelpTest, ZipInfoAsTheFirstKeyRunsTheSectionsArchiverWithoutATone) {
  HelpFile(Section("**unzip**", Body(3)));
  v.WriteFile("PK/pkunzip.exe", "");
  v.children.Give({.output = "PKUNZIP own help\r\n"});
  v.Key('?');
  v.Key(' ');
  ASSERT_TRUE(Show());
  ASSERT_EQ(v.children.runs.size(), 1u);
  EXPECT_EQ(v.children.runs[0].hostProgram, (v.root() / "PK/pkunzip.exe").string());
  EXPECT_EQ(v.children.runs[0].argv, (std::vector<std::string>{(v.root() / "PK/pkunzip.exe").string(), "/h"}));
  const pc::VideoMemory* prompt = FrameShowing(26, 3, "PRESS Any Key To Continue . . .");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->Char(0, 0), 'P');  // the archiver's output on a cleared screen
  EXPECT_EQ(prompt->Attr(0, 0), A(3, 0));
  EXPECT_EQ(prompt->Attr(79, 24), A(3, 0));
  EXPECT_EQ(Tones(), 1u);  // the key prompt's only
  // After the prompt's key the screen under the help box comes back.
  EXPECT_EQ(v.pc->video.bytes, under);
  EXPECT_TRUE(v.pc->keys.Empty());
  EXPECT_TRUE(v.pc->video.CursorVisible());
}

TEST_F(HelpTest, ZipInfoAfterAPageTurnSoundsFirst) {
  HelpFile(Section("**unzip**", Body(70)));
  v.WriteFile("PK/pkunzip.exe", "");
  v.Ext(kScanPgDn);  // quiet: there is a page 2
  v.Key('?');
  ASSERT_FALSE(Show());
  EXPECT_EQ(v.children.runs.size(), 1u);
  EXPECT_EQ(Tones(), 2u);
}

TEST_F(HelpTest, EachSectionRunsItsOwnArchiver) {
  for (const help::SectionProgram& s : help::kSectionPrograms) {
    HelpRig t;
    t.HelpFile(Section(std::string(s.marker), Body(1)));
    for (const char* p : {"pkzip.exe", "pkunzip.exe", "zip2exe.exe"}) t.v.WriteFile(std::string("PK/") + p, "");
    t.v.Key('?');
    t.v.Key(' ');
    ASSERT_TRUE(t.Show(s.marker)) << s.marker;
    ASSERT_EQ(t.v.children.runs.size(), 1u) << s.marker;
    EXPECT_EQ(t.v.children.runs[0].hostProgram, (t.v.root() / "PK" / std::string(s.program)).string());
  }
}

struct ZipInfoFailure {
  const char* name;
  bool programThere;
  bool starts;
  const char* marker;
};

class HelpZipInfoFails : public HelpTest, public ::testing::WithParamInterface<ZipInfoFailure> {};

TEST_P(HelpZipInfoFails, ShowsTheErrorLineThenTheKeyPromptAndCloses) {
  const ZipInfoFailure& c = GetParam();
  HelpFile(Section(c.marker, Body(3)));
  if (c.programThere) v.WriteFile("PK/pkunzip.exe", "");
  v.children.Give({.starts = c.starts});
  v.Key('?');
  v.Key(ui::kEnter);
  ASSERT_TRUE(Show(c.marker));
  const pc::VideoMemory* error = FrameShowing(9, 2, kErrorLineText);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->Attr(8, 1), A(12, 0));
  EXPECT_NE(FrameShowing(26, 4, "PRESS Any Key To Continue . . ."), nullptr);
  EXPECT_EQ(v.pc->video.bytes, under);
}

INSTANTIATE_TEST_SUITE_P(Runs, HelpZipInfoFails,
                         ::testing::Values(ZipInfoFailure{"NotInPkzipPath", false, true, "**unzip**"},
                                           ZipInfoFailure{"DoesNotStart", true, false, "**unzip**"},
                                           ZipInfoFailure{"UnknownSection", true, true, "**other**"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HelpHotZones, TurnPagesAndClose) {
  struct Case {
    std::vector<int> clicks;  // columns of clicks on row 20
    int first, last;          // the lines shown at the end; 0 when the viewer closed
  } cases[] = {
      {{25}, 15, 20},      // "PGDN"
      {{25, 20}, 1, 14},   // then "PGUP"
      {{25, 55}, 0, 0},    // "ESC = EXIT"
      {{18, 30, 66}, 1, 14},  // beside the zones: nothing
  };
  for (const Case& c : cases) {
    HelpRig t;
    t.HelpFile(Section("**unzip**", Body(20)));
    for (int col : c.clicks) t.v.Click(col, 20);
    bool closed = t.Show();
    EXPECT_EQ(closed, c.first == 0) << c.clicks.size();
    if (closed) {
      EXPECT_EQ(t.v.pc->video.bytes, t.under);
    } else {
      EXPECT_EQ(t.Page(), HelpRig::BodyPage(c.first, c.last)) << c.clicks.size();
    }
  }
}

TEST_F(HelpTest, TheZipInfoZoneRunsTheArchiver) {
  HelpFile(Section("**unzip**", Body(3)));
  v.WriteFile("PK/pkunzip.exe", "");
  v.Click(40, 20);
  ASSERT_FALSE(Show());
  EXPECT_EQ(v.children.runs.size(), 1u);
}

// The shipped help file, read through the viewer: every section is found, and each of its
// lines stands whole on its own row of its page.
TEST(ShippedHelpFile, ShowsEverySectionWhole) {
  const std::string text = support::ReadFile(std::string(VELMORE_DIST_DIR) + "/velmore.hlp");
  ASSERT_FALSE(text.empty());
  for (const help::SectionProgram& s : help::kSectionPrograms) {
    help::HelpSection section;
    {
      HelpRig t;
      t.v.WriteFile("PK/velmore.hlp", text);
      ASSERT_TRUE(help::ReadHelpSection(*t.v.app, s.marker, section));
    }
    const int shownLines = section.HelpLineCount - 1;
    ASSERT_GE(shownLines, 1) << s.marker;
    ASSERT_LE(shownLines, 4 * 14) << s.marker << ": lines past 56 are never shown";
    for (int page = 1; (page - 1) * 14 < shownLines; ++page) {
      HelpRig t;
      t.v.WriteFile("PK/velmore.hlp", text);
      for (int turn = 1; turn < page; ++turn) t.v.Ext(kScanPgDn);
      ASSERT_FALSE(t.Show(s.marker));
      const std::vector<std::string> rows = t.Page();
      for (int i = 0; i < 14; ++i) {
        const int n = (page - 1) * 14 + i + 1;
        std::string line = n <= shownLines ? section.Line(n) : "";
        EXPECT_LE(line.size(), 46u) << s.marker << " line " << n;
        line.erase(line.find_last_not_of(' ') + 1);
        EXPECT_EQ(rows[i], line) << s.marker << " line " << n;
      }
      EXPECT_EQ(rows[14], "") << s.marker;
    }
  }
}

TEST(HelpFromTheMainMenu, F10ShowsTheMainMenuSectionAndTheMenuComesBack) {
  HelpRig t;
  help::InstallHelpScreens(t.v.app->screens);
  t.HelpFile(Section("**zipup**", {"not this one"}) + Section("**main menu**", {"About the main menu"}));
  ASSERT_FALSE(t.v.Run([&] { app::MainMenu(*t.v.app); }));
  const ui::ScreenSlot menu = t.v.pc->video.bytes;
  t.v.Ext(ui::kScanF10);
  t.v.Key(ui::kEsc);
  ASSERT_FALSE(t.v.Run([&] { app::MainMenu(*t.v.app); }));
  const pc::VideoMemory* help = t.FrameShowing(19, 5, "About the main menu");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Char(38, 2), 'H');
  EXPECT_EQ(t.v.pc->video.bytes, menu);
  EXPECT_EQ(t.v.ui->store.slots[1], menu);  // the main menu hands the viewer slot 2
}

}  // namespace
