// A menu of kind 4 on the frame, as the ZIP comments menu stands on it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "unit/workflows/workflow_fixture.h"
#include "workflows/frame_boxes.h"
#include "workflows/workflow_frame.h"

namespace {

using vpc::A;

constexpr std::array<std::string_view, 4> kItems = {"1. SELECT TXT FILE", "2. STAMP/STRIP ZIP(S)",
                                                    "3. ENTER COMMENTS", "4. QUIT"};
constexpr std::array<workflows::BarString, 2> kBar = {{{"  F3", true}, {"-DOS SHELL", false}}};

const workflows::WorkflowMenu kKindFour = {
    .kind = workflows::ZipCommentsKind,
    .title = "ZIP COMMENTS MENU",
    .titleCol = 33,
    .items = kItems,
    .itemCol = 32,
    .promptLine = false,
    .bar = kBar,
    .zones = &ui::kCommentsZones,
    .helpSection = "**zip comments**",
    .directorySlot = app::ZipupTargetPath,
    .offersFix = true,
    .offersPassword = false,
};

struct KindFour : ::testing::Test {
  wftest::Pc p;
  std::string items;
  int afterDefaults = 0;
  bool Run() {
    workflows::WorkflowHandlers h;
    // k comes by reference: the digit is recorded first, then '4' is turned into 27, Esc, which
    // makes the frame leave its loop. Other digits pass on unchanged and the menu keeps running.
    h.item = [this](app::App&, ui::KeyCode& k) {
      items.push_back(static_cast<char>(k));
      if (k == '4') k = 27;
    };
    h.afterDefaults = [this](app::App& a) {
      ++afterDefaults;
      a.vars.CommentFile = "C:\\RESET.TXT";
      workflows::ArchiveNameBox(a, workflows::ZipCommentsKind);
    };
    // True means the frame has returned; false means the queued keys ran out with the menu still
    // waiting, so its screen can be read.
    return p.v.Run([&] { workflows::WorkflowFrame(*p.v.app, kKindFour, h); });
  }
};

TEST_F(KindFour, DrawsItsBoxAndStatusAndPassesItsDigitsOn) {
  p.v.app->vars.CommentFile = "C:\\SAMCOM.TXT";
  p.v.app->vars.CurrentPassword = "PW";
  p.v.Type("123");
  p.v.Ext(wftest::kF9);
  ASSERT_FALSE(Run());
  EXPECT_EQ(items, "123");
  // The frame passes over F9 because kKindFour has offersPassword false. The non-empty password
  // rules out the other reason for the switch staying off.
  EXPECT_FALSE(p.v.app->vars.PasswordOn);
  EXPECT_EQ(p.v.Text(54, 25, 17), "PASSWORD NOT USED");
  EXPECT_EQ(p.v.Text(10, 13, 21), " COMMENT TXT FILE:  >");
  // The label's 21 characters fill columns 10 to 30, so the name starts at 31. The closing mark at
  // 70 leaves it 39 columns.
  EXPECT_EQ(p.v.Text(31, 13, 13), "C:\\SAMCOM.TXT");
  EXPECT_EQ(p.v.Char(70, 13), '<');
  EXPECT_EQ(p.v.Attr(31, 13), A(14, 4));
}

TEST_F(KindFour, TheQuitItemEndsTheLoop) {
  p.v.Key('4');
  EXPECT_TRUE(Run());
  EXPECT_EQ(items, "4");
}

TEST_F(KindFour, F5RunsTheMenusOwnStepBeforeSlotTwoIsSavedAgain) {
  p.HookDefaultsAndHelp();
  p.v.app->vars.CommentFile = "C:\\CHOSEN.TXT";
  p.v.Ext(wftest::kF5);
  p.v.Ext(wftest::kF10);  // restores slot 2: the box as the F5 step left it
  ASSERT_FALSE(Run());
  EXPECT_EQ(afterDefaults, 1);
  EXPECT_EQ(p.hooks, (std::vector<std::string>{"defaults", "**zip comments**:2"}));
  // The help hook clears the screen, so this name can only come from slot 2. Had the slot been
  // saved before the step, CHOSEN.TXT would stand here.
  EXPECT_EQ(p.v.Text(31, 13, 12), "C:\\RESET.TXT");
}

}  // namespace
