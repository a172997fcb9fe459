// The order form on the virtual PC: its screen, its key loop and zones, the status test
// and the 32 printed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "order_form/order_form.h"
#include "order_form/order_form_lines.h"
#include "pc/host_ports.h"
#include "support/expect_frame.h"
#include "support/expected_order_form.h"
#include "support/virtual_pc.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;
using order_form::FillOrderFormLines;
using order_form::kOrderFormAddress;
using order_form::kOrderFormHeading;
using order_form::kOrderFormSender;

// An extended key arrives as character 0 with its scan code; 62 is F4's, and 61, used below as a
// near miss, is F3's.
constexpr uint8_t kScanF4 = 62;

const std::vector<std::string>& kFieldSlots = vpc::OrderFormFieldSlots();

std::string Spaces(size_t n) { return std::string(n, ' '); }
std::string ExpectedPrint() { return vpc::ExpectedOrderFormPrint(); }

// The failure messages count slots from 1 while the array counts from 0, so lines[5] is slot 6.
// The order is four heading lines, a blank, ten field lines, the sender, two address lines and two
// empty slots, 20 in all.
TEST(OrderFormLines, SlotsHoldTheFormsLinesAndTheLastTwoStayEmpty) {
  order_form::OrderFormLines lines = FillOrderFormLines();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], kOrderFormHeading[i]);
  // This slot holds one blank, unlike the last two, which are empty strings.
  EXPECT_EQ(lines[4], " ");
  // The lengths are written out as well, so a changed width is caught even if the expected texts
  // change along with the form.
  const size_t lengths[] = {59, 63, 37, 61, 62, 36, 36, 1, 63, 1};
  for (size_t i = 0; i < kFieldSlots.size(); ++i) {
    EXPECT_EQ(lines[5 + i], kFieldSlots[i]) << "slot " << 6 + i;
    EXPECT_EQ(lines[5 + i].size(), lengths[i]) << "slot " << 6 + i;
  }
  EXPECT_EQ(lines[15], kOrderFormSender);
  EXPECT_EQ(lines[16], kOrderFormAddress[0]);
  EXPECT_EQ(lines[17], kOrderFormAddress[1]);
  EXPECT_EQ(lines[18], "");
  EXPECT_EQ(lines[19], "");
}

TEST(OrderFormLines, OwnTextsFitTheirPlacesWithoutWrapping) {
  // The screen window is 76 columns wide; the heading goes after 7 blanks, the sender line
  // after 15, the address after 31; printed lines must fit an 80-column printer.
  for (std::string_view h : kOrderFormHeading) {
    EXPECT_FALSE(h.empty());
    // The indents leave 69 characters for a heading line, 61 for the sender line and 45 for an
    // address line.
    EXPECT_LE(7 + h.size(), 76u) << h;
  }
  EXPECT_LE(15 + kOrderFormSender.size(), 76u);
  for (std::string_view a : kOrderFormAddress) EXPECT_LE(31 + a.size(), 76u) << a;
}

// One form on its own virtual PC. The mouse option is on in either mode, yet the form makes no use
// of a mouse in mode 7, which is how the tests below get the case without one.
struct FormRun {
  explicit FormRun(int mode = 3) : v(vpc::Options{.mode = mode, .mouse = true}) {}
  vpc::VirtualPc v;
  // Runs the form until it returns (true) or waits with the script run dry (false).
  bool Run() { return v.Run([&] { order_form::OrderForm(*v.ui); }); }
  vpc::VirtualPrinter& printer() { return v.printer; }
  // Looks at the screen itself, so it turns false again as soon as the cells under the box are
  // restored.
  bool ErrorBoxShown() const { return v.Text(31, 17, 20) == "PRINTER/PORT ERROR!!"; }
};

// The form as it stands once drawn, from a run of its own.
pc::VideoMemory DrawnForm(int mode = 3) {
  // No key is scripted, so the run ends with the form waiting and still on the screen. That makes
  // the copy a baseline for other runs.
  FormRun fresh(mode);
  fresh.Run();
  return fresh.v.pc->video;
}

// --- The screen, in both video modes (the form has no monochrome variant). ---

class FormScreen : public ::testing::TestWithParam<int> {};

// The virtual PC's Text, Char and Attr count columns and rows from 1, while VideoMemory counts
// from 0. A(15, 3) is foreground 15 on background 3, and shifting an attribute right by 4 leaves
// the background.
TEST_P(FormScreen, DrawsFrameTitleKeyBarAndFormAtTheirCells) {
  FormRun r(GetParam());
  // False is the expected result here: nobody pressed Esc, so the form is still waiting for a key.
  ASSERT_FALSE(r.Run());
  const vpc::VirtualPc& v = r.v;
  // Frame in white on cyan, its title over the top edge in yellow.
  vpc::ExpectFrame(v, {2, 2, 79, 22});
  EXPECT_EQ(v.Attr(2, 2), A(15, 3));
  EXPECT_EQ(v.Attr(79, 22), A(15, 3));
  EXPECT_EQ(v.Text(30, 2, 21), "PRODUCT  REGISTRATION");
  EXPECT_EQ(v.Attr(30, 2), A(14, 3));
  EXPECT_EQ(v.Attr(50, 2), A(14, 3));
  // The title takes 21 cells, columns 30 to 50. Character 205, the double horizontal line, must go
  // on right beside it at 29 and 51.
  EXPECT_EQ(v.Char(29, 2), 205);
  EXPECT_EQ(v.Char(51, 2), 205);
  // Outside the frame the screen is black.
  EXPECT_EQ(v.Attr(1, 10) >> 4, 0);
  EXPECT_EQ(v.Attr(80, 10) >> 4, 0);
  EXPECT_EQ(v.Attr(40, 1) >> 4, 0);
  EXPECT_EQ(v.Attr(3, 3) >> 4, 3);  // inside: cyan

  // Key bar on row 24 from column 5, on blue.
  EXPECT_EQ(v.Text(5, 24, 73), "  F4-PRINT" + Spaces(48) + "ESC-Main Menu  ");
  // The bar starts at column 5 with two blanks, so "F4" stands at 7 and 8 and "-PRINT" at 9 to 14.
  // Then 48 blanks reach column 62, and "ESC" begins at 63. The key names are white and the rest
  // of each label yellow.
  EXPECT_EQ(v.Attr(7, 24), A(15, 1));
  EXPECT_EQ(v.Attr(8, 24), A(15, 1));
  EXPECT_EQ(v.Attr(9, 24), A(14, 1));
  EXPECT_EQ(v.Attr(14, 24), A(14, 1));
  EXPECT_EQ(v.Attr(40, 24) >> 4, 1);
  EXPECT_EQ(v.Attr(63, 24), A(15, 1));
  EXPECT_EQ(v.Attr(65, 24), A(15, 1));
  EXPECT_EQ(v.Attr(66, 24), A(14, 1));
  EXPECT_EQ(v.Attr(77, 24), A(14, 1));
  EXPECT_EQ(v.Attr(4, 24) >> 4, 0);
  EXPECT_EQ(v.Attr(78, 24) >> 4, 0);
  // The rule above it.
  EXPECT_EQ(v.Text(5, 23, 73), std::string(73, '_'));
  EXPECT_EQ(v.Attr(5, 23), A(3, 0));
  EXPECT_EQ(v.Attr(77, 23), A(3, 0));
  EXPECT_EQ(v.Char(4, 23), ' ');
  EXPECT_EQ(v.Char(78, 23), ' ');

  // The form in black on cyan: window from column 3, row 3; a blank row first.
  EXPECT_EQ(v.Text(3, 3, 76), Spaces(76));
  // The headings take rows 4 to 7, each padded with blanks to the full 76 columns so that stray
  // characters behind them would show.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(v.Text(3, 4 + static_cast<int>(i), 76), (Spaces(7) + std::string(kOrderFormHeading[i])).append(76 - 7 - kOrderFormHeading[i].size(), ' '));
  for (size_t i = 0; i < kFieldSlots.size(); ++i) {
    // Row 8 belongs to the blank slot, so the fields start on row 9. Column 10 is the window's
    // column 3 plus the indent of 7.
    int row = 9 + static_cast<int>(i);
    EXPECT_EQ(v.Text(10, row, static_cast<int>(kFieldSlots[i].size())), kFieldSlots[i]) << "row " << row;
    EXPECT_EQ(v.Attr(10, row), A(0, 3)) << "row " << row;
  }
  // The sender's 15 blanks lead to column 18 and the address's 31 blanks to column 34; the cells
  // just before them are checked to be blank.
  EXPECT_EQ(v.Text(18, 19, static_cast<int>(kOrderFormSender.size())), kOrderFormSender);
  EXPECT_EQ(v.Char(17, 19), ' ');
  EXPECT_EQ(v.Text(34, 20, static_cast<int>(kOrderFormAddress[0].size())), kOrderFormAddress[0]);
  EXPECT_EQ(v.Text(34, 21, static_cast<int>(kOrderFormAddress[1].size())), kOrderFormAddress[1]);
  EXPECT_EQ(v.Char(33, 21), ' ');
  EXPECT_EQ(v.Attr(34, 21), A(0, 3));
  // Underscores of the NAME line and the inch sign of the STREET line.
  EXPECT_EQ(v.Char(23, 9), '_');
  EXPECT_EQ(v.Attr(23, 9), A(0, 3));
  EXPECT_EQ(v.Char(10 + 46, 10), '"');
  EXPECT_EQ(v.Text(3, 22, 76), std::string(76, static_cast<char>(205)));  // frame edge untouched
}

INSTANTIATE_TEST_SUITE_P(Modes, FormScreen, ::testing::Values(3, 7),
                         [](const auto& p) { return "Mode" + std::to_string(p.param); });

TEST(OrderFormScreen, EscPutsBackTheScreenItWasOpenedOver) {
  FormRun r;
  pc::Console& con = r.v.ui->con();
  // Unusual colours and a text of its own make sure that a screen merely cleared on the way out
  // would not pass.
  con.TextColor(ui::LightGreen);
  con.TextBackground(ui::Magenta);
  con.ClrScr();
  con.Write("the caller's screen");
  const pc::VideoMemory before = r.v.pc->video;
  r.v.Key(27);
  ASSERT_TRUE(r.Run());
  EXPECT_EQ(r.v.pc->video.bytes, before.bytes);
  // Opening and leaving the form must not touch the printer: no status is read and no device is
  // opened and closed.
  EXPECT_EQ(r.printer().statusReads, 0);
  EXPECT_TRUE(r.printer().closed.empty());
}

TEST(OrderFormScreen, MainMenuItemFiveOpensItAndEscBringsTheMenuBack) {
  vpc::VirtualPc opened;
  // The form has to be installed among the app's screens before the menu runs, since item five
  // reaches it through them.
  order_form::InstallOrderFormScreens(opened.app->screens);
  opened.Type("5");
  ASSERT_FALSE(opened.Run([&] { app::MainMenu(*opened.app); }));
  // A form opened directly is the reference for the one opened through the menu.
  const pc::VideoMemory form = DrawnForm();
  for (int row = 1; row <= 25; ++row)
    ASSERT_EQ(opened.Row(row), vpc::VirtualPc::RowOf(form, row)) << "row " << row;

  // The plain menu, with no key pressed, is the reference for the screen after 5 and Esc.
  vpc::VirtualPc menu;
  menu.Run([&] { app::MainMenu(*menu.app); });
  vpc::VirtualPc v;
  order_form::InstallOrderFormScreens(v.app->screens);
  v.Type("5");
  v.Key(27);
  ASSERT_FALSE(v.Run([&] { app::MainMenu(*v.app); }));
  EXPECT_EQ(v.pc->video.bytes, menu.pc->video.bytes);
}

// --- Printing. ---

TEST(OrderFormPrint, F4PrintsThe32LinesAsTheLayoutGivesThemAndShowsNoMessage) {
  FormRun r;
  r.v.Ext(kScanF4);
  ASSERT_FALSE(r.Run());
  // Each closing of the printer device adds one string to closed, holding what was written since
  // it was opened.
  ASSERT_EQ(r.printer().closed.size(), 1u);
  const std::string& printed = r.printer().closed[0];
  EXPECT_EQ(printed, ExpectedPrint());
  size_t lineEnds = 0;
  // The search position is set inside the condition, and the step of 2 moves past the pair just
  // found, so each line end counts once.
  for (size_t i = 0; (i = printed.find("\r\n", i)) != std::string::npos; i += 2) ++lineEnds;
  EXPECT_EQ(lineEnds, 32u);
  // The form sends no form feed, so it does not eject the page itself.
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 2), "\r\n");
  EXPECT_FALSE(r.printer().open);
  EXPECT_TRUE(r.printer().strayBytes.empty());
  // The virtual printer is ready unless told otherwise, so the first status read settles it.
  EXPECT_EQ(r.printer().statusReads, 1);
  // No message: the form is on the screen as it was, and a sound was not made.
  EXPECT_EQ(r.v.pc->video.bytes, DrawnForm().bytes);
  EXPECT_TRUE(r.v.host.tones.empty());
}

TEST(OrderFormPrint, TheFormStaysAndPrintsAgain) {
  FormRun r;
  r.v.Ext(kScanF4);
  r.v.Ext(kScanF4);
  ASSERT_FALSE(r.Run());
  // The device is opened and closed for each printing, so two keys give two jobs of 32 lines and
  // not one of 64.
  ASSERT_EQ(r.printer().closed.size(), 2u);
  EXPECT_EQ(r.printer().closed[0], ExpectedPrint());
  EXPECT_EQ(r.printer().closed[1], ExpectedPrint());
  EXPECT_EQ(r.v.pc->video.bytes, DrawnForm().bytes);
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<uint8_t, uint8_t>> keys;  // (character, scan)
  bool prints;
};

class FormKeys : public ::testing::TestWithParam<KeyCase> {};

// Here a closed device and a status read both mean that printing was tried, so a key that does not
// print must leave both counts at 0.
TEST_P(FormKeys, OnlyTheF4KeyOrItsCodePrints) {
  FormRun r;
  for (auto [ch, scan] : GetParam().keys) r.v.Key(ch, scan);
  ASSERT_FALSE(r.Run());
  EXPECT_EQ(r.printer().closed.size(), GetParam().prints ? 1u : 0u);
  EXPECT_EQ(r.printer().statusReads, GetParam().prints ? 1 : 0);
  EXPECT_EQ(r.v.Text(30, 2, 21), "PRODUCT  REGISTRATION");
}

// '>' is character 62, the same number as F4's scan code, so it shows that typed characters and
// extended keys are kept apart. Character 201 prints just as F4 does, even though its scan code is
// 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, FormKeys,
    ::testing::Values(KeyCase{"F4", {{0, kScanF4}}, true},
                      KeyCase{"GreaterThanTyped", {{'>', 0x34}}, false},
                      KeyCase{"Code201TypedOnTheKeypad", {{201, 0}}, true},
                      KeyCase{"F3", {{0, 61}}, false},
                      KeyCase{"Enter", {{13, 28}}, false},
                      KeyCase{"LetterP", {{'p', 25}}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// --- The status test. ---

struct StatusCase {
  const char* name;
  std::vector<uint8_t> answers;  // then not ready for good
  bool ready;
  // How many status reads are expected, the successful one included.
  int reads;
};

class StatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTest, FiveTriesFiveMillisecondsApartOnlyExactly90hIsReady) {
  const StatusCase& c = GetParam();
  FormRun r;
  // The listed answers are used up first, one for each read; after that the printer keeps giving
  // status. An empty list therefore reads 10h five times.
  r.printer().answers.assign(c.answers.begin(), c.answers.end());
  r.printer().status = 0x10;
  bool ready = false;
  const int64_t start = r.v.host.NowMs();
  ASSERT_TRUE(r.v.Run([&] { ready = order_form::PrinterReady(*r.v.ui); }));
  EXPECT_EQ(ready, c.ready);
  EXPECT_EQ(r.printer().statusReads, c.reads);
  // Each try costs 5 ms, the successful one included: ready on the third try takes 15 ms, and
  // giving up after five takes 25.
  EXPECT_EQ(r.v.host.NowMs() - start, 5 * c.reads);
}

// 90h is "not busy" (80h) plus "selected" (10h). D0h, B0h, 98h and 91h each add a single bit to it
// and are refused, so the test has to compare the whole byte and not just look for the two bits.
// In the sixth-try case the 90h is never read.
INSTANTIATE_TEST_SUITE_P(
    Answers, StatusTest,
    ::testing::Values(StatusCase{"ReadyAtOnce", {0x90}, true, 1},
                      StatusCase{"ReadyOnTheThirdTry", {0x10, 0x80, 0x90}, true, 3},
                      StatusCase{"ReadyOnTheFifthTry", {0xD0, 0xD0, 0xD0, 0xD0, 0x90}, true, 5},
                      StatusCase{"ReadyOnlyOnASixthTryIsTooLate", {0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0x90}, false, 5},
                      StatusCase{"AcknowledgeBitSetD0h", {0xD0, 0xD0, 0xD0, 0xD0, 0xD0}, false, 5},
                      StatusCase{"OutOfPaperB0h", {0xB0, 0xB0, 0xB0, 0xB0, 0xB0}, false, 5},
                      StatusCase{"IoError98h", {0x98, 0x98, 0x98, 0x98, 0x98}, false, 5},
                      StatusCase{"BusyAndSelected10h", {}, false, 5},
                      StatusCase{"NothingAtAll00h", {0, 0, 0, 0, 0}, false, 5},
                      StatusCase{"TimeOut91h", {0x91, 0x91, 0x91, 0x91, 0x91}, false, 5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PrinterErrorBox, NotReadyShowsTheRedBoxPrintsNothingAndClosesTheDevice) {
  FormRun r;
  // No answers are queued, so the printer stays not ready however often it is asked.
  r.printer().status = 0xD0;
  const pc::VideoMemory form = DrawnForm();
  r.v.Ext(kScanF4);
  ASSERT_FALSE(r.Run());  // waits in the box
  const vpc::VirtualPc& v = r.v;
  EXPECT_EQ(r.printer().statusReads, 5);
  EXPECT_TRUE(r.printer().closed.empty());  // closed once the box is gone
  // The device is still open behind the box, but nothing has been written to it.
  EXPECT_EQ(r.printer().Current(), "");
  vpc::ExpectFrame(v, {16, 16, 66, 20});
  EXPECT_EQ(v.Attr(16, 16), A(15, 4));
  EXPECT_EQ(v.Attr(66, 20), A(15, 4));
  // The inside of the box is 49 columns wide, 17 to 65. The 20-character title follows 14 blanks
  // and starts at 31; the 26-character prompt follows 11 and runs from 28 to 53.
  EXPECT_EQ(v.Text(31, 17, 20), "PRINTER/PORT ERROR!!");
  EXPECT_EQ(v.Attr(31, 17), A(15, 4));
  EXPECT_EQ(v.Char(30, 17), ' ');
  EXPECT_EQ(v.Text(28, 19, 26), "PRESS Any Key To Continue!");
  EXPECT_EQ(v.Attr(53, 19), A(15, 4));
  EXPECT_EQ(v.Attr(40, 18) >> 4, 4);
  // Only the box's cells changed.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      // The frame's own cells count as part of the box, hence the inclusive bounds.
      bool inBox = col >= 16 && col <= 66 && row >= 16 && row <= 20;
      if (!inBox) {
        ASSERT_EQ(v.Char(col, row), form.Char(col - 1, row - 1)) << col << "," << row;
        ASSERT_EQ(v.Attr(col, row), form.Attr(col - 1, row - 1)) << col << "," << row;
      }
    }
  EXPECT_FALSE(r.v.host.tones.empty());  // the alert sounded
}

struct CloseCase {
  const char* name;
  std::vector<std::pair<uint8_t, uint8_t>> keys;  // after F4 on a printer that is not ready
  // Whether the keys end the form, which is what Run returns.
  bool leaves;
  size_t jobs;  // closings of the device with the 32 lines in them
};

class ErrorBoxKey : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ErrorBoxKey, TheKeyThatClosesTheBoxIsTheFormsNextKey) {
  const CloseCase& c = GetParam();
  FormRun r;
  // One status test reads up to five times, so these answers are spent on the first F4, and a
  // second F4 finds the printer ready.
  r.printer().answers.assign(5, 0xD0);  // not ready for the first F4 only
  const pc::VideoMemory form = DrawnForm();
  r.v.Ext(kScanF4);
  for (auto [ch, scan] : c.keys) r.v.Key(ch, scan);
  EXPECT_EQ(r.Run(), c.leaves);
  size_t jobs = 0;
  for (const std::string& j : r.printer().closed) {
    // The attempt that failed closes the device with nothing written, which leaves an empty string
    // among the jobs.
    if (j == ExpectedPrint()) ++jobs;
    else EXPECT_EQ(j, "");
  }
  EXPECT_EQ(jobs, c.jobs);
  // One closing belongs to the failed attempt and the others to real jobs: F4 after the box gives
  // 1 + 1 = 2.
  EXPECT_EQ(r.printer().closed.size(), 1 + c.jobs);  // the device is closed after the box
  EXPECT_FALSE(r.printer().open);
  // After Esc the form is gone, so its screen can be compared only while it is still open.
  if (!c.leaves) {
    EXPECT_FALSE(r.ErrorBoxShown());
    EXPECT_EQ(r.v.pc->video.bytes, form.bytes);  // slot 3 put the form back
  }
}

// The first key does two things: it closes the box and is then handled by the form. Esc therefore
// leaves at once, while 'x' only closes the box, and it takes the Esc after it to leave.
INSTANTIATE_TEST_SUITE_P(
    Keys, ErrorBoxKey,
    ::testing::Values(CloseCase{"EscLeavesTheForm", {{27, 1}}, true, 0},
                      CloseCase{"F4PrintsAgain", {{0, kScanF4}}, false, 1},
                      CloseCase{"OtherKeysAreIgnored", {{'x', 45}, {13, 28}}, false, 0},
                      CloseCase{"IgnoredKeyThenEsc", {{'x', 45}, {27, 1}}, true, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PrinterErrorBox, AKeyTypedBeforeTheBoxWaitsIsThrownAway) {
  FormRun r;
  r.printer().status = 0xD0;
  r.v.Ext(kScanF4);
  // Five failed tries last 25 ms, so a key at 10 ms arrives before the box is up. If it were kept,
  // Esc would close the box and leave the form, and Run would return true.
  r.v.host.Give(pc::InputEvent::Key(27, 1), 10);  // during the status test
  ASSERT_FALSE(r.Run());
  EXPECT_TRUE(r.ErrorBoxShown());
}

TEST(PrinterErrorBox, AMouseButtonClosesItAfter750MsWhenTheMouseIsUsed) {
  FormRun r;
  r.printer().answers.assign(5, 0xD0);
  r.v.Ext(kScanF4);
  // A click on a label would also stand for a key once the box is gone; here it can do nothing but
  // close the box.
  r.v.Click(5, 5);  // outside every zone
  ASSERT_FALSE(r.Run());
  EXPECT_FALSE(r.ErrorBoxShown());
  // This one closing is that of the failed attempt; the click did not start another printing.
  EXPECT_EQ(r.printer().closed.size(), 1u);
  EXPECT_FALSE(r.v.pc->mouse.ButtonDown(0));
}

TEST(PrinterErrorBox, WithoutAMouseAButtonDoesNotCloseIt) {
  // Mode 7 is the case without a mouse, so the click goes unheeded and the box keeps waiting for a
  // key.
  FormRun r(7);
  r.printer().status = 0xD0;
  r.v.Ext(kScanF4);
  r.v.Click(5, 5);
  ASSERT_FALSE(r.Run());
  EXPECT_TRUE(r.ErrorBoxShown());
}

// --- The two zones. ---

struct ZoneCase {
  const char* name;
  // Column on row 24, counted from 1 like the key bar's cells.
  int col;
  bool right;
  bool prints;
  bool leaves;
};

class FormZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(FormZones, ClicksOnTheLabelsStandForTheirKeys) {
  const ZoneCase& c = GetParam();
  FormRun r;
  r.v.Click(c.col, 24, c.right);
  // A click on the Esc label ends the form as the key does; after any other click it goes on
  // waiting.
  EXPECT_EQ(r.Run(), c.leaves);
  EXPECT_EQ(r.printer().closed.size(), c.prints ? 1u : 0u);
  if (c.prints) {
    EXPECT_EQ(r.printer().closed[0], ExpectedPrint());
  }
  if (!c.leaves) {
    // A flashed label is put back as it was.
    EXPECT_EQ(r.v.Attr(7, 24), A(15, 1));
    EXPECT_EQ(r.v.Attr(14, 24), A(14, 1));
  }
}

// The zones cover exactly the visible labels, 7 to 14 and 63 to 75. The two blanks that end the
// bar, at 76 and 77, belong to no zone. The cells on either side of each zone check its edges.
INSTANTIATE_TEST_SUITE_P(
    Clicks, FormZones,
    ::testing::Values(ZoneCase{"F4LabelFirstCell", 7, false, true, false},
                      ZoneCase{"F4LabelLastCell", 14, false, true, false},
                      ZoneCase{"F4LabelRightButton", 10, true, true, false},
                      ZoneCase{"BeforeTheF4Label", 6, false, false, false},
                      ZoneCase{"AfterTheF4Label", 15, false, false, false},
                      ZoneCase{"EscLabelFirstCell", 63, false, false, true},
                      ZoneCase{"EscLabelLastCell", 75, false, false, true},
                      ZoneCase{"BeforeTheEscLabel", 62, false, false, false},
                      ZoneCase{"AfterTheEscLabel", 76, false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FormZones, AClickOnTheF4LabelFlashesItTwice) {
  FormRun r;
  r.v.Click(9, 24);
  ASSERT_FALSE(r.Run());
  // Among the frames shown, the label twice has its colours swapped (the intensity bit
  // stays with the foreground).
  int flashes = 0;
  // One flash may stay on over several frames, so only the change from normal to swapped is
  // counted.
  bool wasSwapped = false;
  for (const pc::VideoMemory& f : r.v.host.frames) {
    // VideoMemory counts from 0, so (6, 23) is column 7 on row 24. White on blue is 15 on 1;
    // swapping the low three bits and keeping the intensity bit gives 8 + 1 = 9 on 7. The yellow
    // part, 14 on 1, becomes 9 on 6 in the same way.
    bool now = f.Attr(6, 23) == A(9, 7);
    if (now) {
      EXPECT_EQ(f.Attr(8, 23), A(9, 6));
      EXPECT_EQ(f.Attr(13, 23), A(9, 6));
      EXPECT_EQ(f.Attr(14, 23), A(14, 1));  // the cell after the zone stays
    }
    if (now && !wasSwapped) ++flashes;
    wasSwapped = now;
  }
  EXPECT_EQ(flashes, 2);
}

TEST(FormZones, WithoutAMouseClicksDoNothing) {
  FormRun r(7);
  r.v.Click(10, 24);
  r.v.Click(70, 24);
  // The second click is on the Esc label, so a form that is still waiting shows that this zone is
  // off as well.
  ASSERT_FALSE(r.Run());
  EXPECT_TRUE(r.printer().closed.empty());
}

TEST(FormZones, ThePointerWaitsOnTheBottomRowBelowTheMiddle) {
  FormRun r;
  ASSERT_FALSE(r.Run());
  // Mouse positions count 8 units to a text cell: 312 / 8 = 39 is column 40, and 192 / 8 = 24 is
  // row 25, both counted from 1. A y of 200 would be a row below the screen.
  EXPECT_EQ(r.v.pc->mouse.X(), 312);
  EXPECT_EQ(r.v.pc->mouse.Y(), 192);  // the driver holds 200 to the grid's last row
}

}  // namespace
