#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/menu_texts.h"
#include "pc/dos.h"
#include "support/expect_frame.h"
#include "support/virtual_pc.h"
#include "ui/hot_zones.h"
#include "ui/toolkit.h"

namespace {

using vpc::A;

struct MainMenuTest : ::testing::Test {
  vpc::VirtualPc v;
  std::vector<std::string> opened;

  MainMenuTest() { Hook(v); }
  void Hook(vpc::VirtualPc& w) {
    auto record = [this](const char* name) {
      return [this, name](app::App& a) {
        opened.push_back(name);
        // A screen draws over the menu; the menu must put itself back.
        a.ui.con().Window(ui::kWholeScreen);
        a.ui.con().ClrScr();
      };
    };
    app::MenuScreens& s = w.app->screens;
    s.createZip = record("create");
    s.unzip = record("unzip");
    s.makeExe = record("makeexe");
    s.comments = record("comments");
    s.orderForm = record("order");
    s.editDefaults = record("defaults");
    s.showHelp = [this](app::App& a, std::string_view section, int slot) {
      opened.push_back("help:" + std::string(section) + ":" + std::to_string(slot));
      a.ui.con().ClrScr();
    };
  }
  // Runs the menu until the script runs dry; false if it returned.
  bool RunsDry() { return !v.Run([&] { app::MainMenu(*v.app); }); }
  pc::VideoMemory Drawn() {
    vpc::VirtualPc fresh;
    fresh.Run([&] { app::MainMenu(*fresh.app); });
    return fresh.pc->video;
  }
};

TEST_F(MainMenuTest, DrawsTheMenuAtItsPlaces) {
  ASSERT_TRUE(RunsDry());
  vpc::ExpectFrame(v, {18, 2, 64, 19});
  EXPECT_EQ(v.Attr(18, 2), A(15, 0));
  EXPECT_EQ(v.Attr(20, 3) >> 4, 3);
  EXPECT_EQ(v.Attr(21, 10) >> 4, 3);  // the cyan band
  vpc::ExpectFrame(v, {22, 4, 60, 17});  // the cyan frame on the blue rectangle's edge
  EXPECT_EQ(v.Attr(22, 4), A(3, 1));
  for (const app::MenuItem& item : app::kMainMenuItems) {
    EXPECT_EQ(v.Text(29, item.row, static_cast<int>(item.text.size())), item.text);
    EXPECT_EQ(v.Attr(29, item.row), A(15, 1)) << item.row;
  }
  // Each item is exactly as long as its zone.
  for (const ui::HotZone& z : ui::kMainMenuZones) {
    if (z.Empty() || z.y / 8 + 1 > 14) continue;
    int row = z.y / 8 + 1;
    EXPECT_EQ(z.x / 8 + 1, 29);
    for (const app::MenuItem& item : app::kMainMenuItems)
      if (item.row == row) {
        EXPECT_EQ(item.text.size(), z.cellsAfterFirst + 1u) << row;
      }
  }
  EXPECT_EQ(v.Text(5, 24, 73), "  F3-DOS SHELL " + std::string(13, ' ') + "  F5-CHG. DEFAULTS " +
                                  std::string(16, ' ') + "F10-HELP  ");
  EXPECT_EQ(v.Text(7, 24, 2), "F3");
  EXPECT_EQ(v.Attr(7, 24), A(15, 1));
  EXPECT_EQ(v.Attr(9, 24), A(14, 1));
  EXPECT_EQ(v.Text(35, 24, 2), "F5");
  EXPECT_EQ(v.Text(68, 24, 3), "F10");
  EXPECT_EQ(v.Attr(68, 24), A(15, 1));
  EXPECT_EQ(v.Attr(71, 24), A(14, 1));
  EXPECT_EQ(v.Text(5, 23, 73), std::string(73, '_'));
  EXPECT_EQ(v.Attr(5, 23), A(3, 0));
  EXPECT_EQ(v.Char(4, 23), ' ');
  EXPECT_EQ(v.Text(29, 16, 25), "Please Enter Your Choice ");
  EXPECT_EQ(v.Attr(29, 16), A(15, 1));
  EXPECT_EQ(v.Char(54, 16), '?');
  EXPECT_EQ(v.Attr(54, 16), 0x80 | A(15, 1));
  EXPECT_EQ(v.Text(22, 21, static_cast<int>(app::kMainMenuNotice.size())), app::kMainMenuNotice);
  EXPECT_EQ(v.Attr(22, 21), A(11, 0));
  EXPECT_TRUE(v.ui->MainMenuDrawn);
  EXPECT_FALSE(v.pc->video.CursorVisible());
  // The pointer waits at column 40, row 20.
  EXPECT_EQ(v.pc->mouse.X(), 312);
  EXPECT_EQ(v.pc->mouse.Y(), 152);
}

TEST(MainMenuNotice, InvitesClicksOnlyWhenTheMouseIsInUse) {
  struct Case {
    vpc::Options options;
    std::string_view notice;
  };
  const Case cases[] = {
      {vpc::Options{.mode = 3, .mouse = true}, app::kMainMenuNotice},
      {vpc::Options{.mode = 3, .mouse = false}, app::kMainMenuKeysNotice},
      {vpc::Options{.mode = 7, .mouse = true}, app::kMainMenuKeysNotice},
  };
  for (const Case& c : cases) {
    vpc::VirtualPc v(c.options);
    SCOPED_TRACE(testing::Message() << "mode " << c.options.mode << " mouse " << c.options.mouse);
    ASSERT_FALSE(v.Run([&] { app::MainMenu(*v.app); }));
    EXPECT_EQ(v.Text(22, 21, static_cast<int>(c.notice.size())), c.notice);
    EXPECT_EQ(v.Text(22 + static_cast<int>(c.notice.size()), 21, 10), std::string(10, ' '));
    EXPECT_EQ(v.Attr(22, 21), A(11, 0));
    EXPECT_EQ(v.Row(21).find("click") != std::string::npos, v.ui->MouseInUse);
  }
}

TEST_F(MainMenuTest, IsDrawnOnceAndThenRestoredFromSlotOne) {
  v.Key('1');
  ASSERT_TRUE(RunsDry());
  EXPECT_EQ(opened, std::vector<std::string>{"create"});
  EXPECT_EQ(v.pc->video.bytes, v.ui->store.slots[0]);
  EXPECT_EQ(v.pc->video.bytes, Drawn().bytes);
  // A changed slot shows through: the menu is restored, not drawn again.
  v.ui->store.slots[0][0] = 'Z';
  v.Key('2');
  ASSERT_TRUE(RunsDry());
  EXPECT_EQ(v.Char(1, 1), 'Z');
}

TEST_F(MainMenuTest, EveryChoiceOpensItsScreenAndTheMenuComesBack) {
  struct Case {
    std::vector<uint8_t> keys;  // 0 first: an extended key
    std::string opened;
  } cases[] = {
      {{'1'}, "create"},         {{'2'}, "unzip"},
      {{'3'}, "makeexe"},        {{'4'}, "comments"},
      {{'5'}, "order"},          {{0, 63}, "defaults"},
      {{0, 68}, "help:**main menu**:2"},
      {{0, 49}, "create"},  // Alt+N's scan code is the value of '1'
      {{202}, "defaults"},  // a typed code 202 is the pseudo-key itself
  };
  const pc::VideoMemory menu = Drawn();
  for (const Case& c : cases) {
    vpc::VirtualPc w;
    opened.clear();
    Hook(w);
    if (c.keys[0] == 0) {
      w.Ext(c.keys[1]);
    } else {
      w.Key(c.keys[0]);
    }
    EXPECT_FALSE(w.Run([&] { app::MainMenu(*w.app); }));
    EXPECT_EQ(opened, std::vector<std::string>{c.opened});
    EXPECT_EQ(w.pc->video.bytes, menu.bytes) << c.opened;
  }
}

TEST_F(MainMenuTest, KeysOutsideTheSetAndF1DoNothing) {
  v.Type("7aQ");
  v.Ext(59);  // F1
  v.Ext(62);  // F4 is not a key of this menu
  ASSERT_TRUE(RunsDry());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(v.pc->video.bytes, Drawn().bytes);
  EXPECT_TRUE(v.host.tones.empty());
}

TEST_F(MainMenuTest, ClickOnEachZoneFlashesItAndActs) {
  struct Case {
    int col, row;
    std::string opened;
  } cases[] = {
      {29, 9, "create"}, {47, 9, "create"}, {50, 10, "unzip"}, {40, 11, "makeexe"}, {48, 12, "comments"},
      {51, 13, "order"}, {35, 24, "defaults"}, {50, 24, "defaults"}, {75, 24, "help:**main menu**:2"},
  };
  for (const Case& c : cases) {
    vpc::VirtualPc w;
    opened.clear();
    Hook(w);
    EXPECT_FALSE(w.Run([&] { app::MainMenu(*w.app); }));
    const int64_t before = w.host.NowMs();
    const size_t framesBefore = w.host.frames.size();
    w.Click(c.col, c.row);
    EXPECT_FALSE(w.Run([&] { app::MainMenu(*w.app); }));
    EXPECT_EQ(opened, std::vector<std::string>{c.opened}) << c.col << "," << c.row;
    EXPECT_GE(w.host.NowMs() - before, 700);
    // Some frame in between showed the clicked cell with foreground and background swapped,
    // intensity and blink kept.
    const uint8_t a = w.Attr(c.col, c.row);
    const uint8_t swapped = static_cast<uint8_t>(((a & 7) << 4) | (a & 0x88) | ((a & 0x70) >> 4));
    bool flashed = false;
    for (size_t i = framesBefore; i < w.host.frames.size(); ++i)
      if (w.host.frames[i].Attr(c.col - 1, c.row - 1) == swapped) flashed = true;
    EXPECT_TRUE(flashed) << c.col << "," << c.row;
  }
}

TEST_F(MainMenuTest, ClickTimingIsFourFlashesOf175Ms) {
  ASSERT_TRUE(RunsDry());
  v.Click(29, 12);
  const int64_t before = v.host.NowMs();
  ASSERT_TRUE(RunsDry());
  EXPECT_EQ(v.host.NowMs() - before, 700);
  EXPECT_EQ(opened, std::vector<std::string>{"comments"});
  // The flash was undone and the BIOS cursor stood on the last flashed cell until the
  // screen was restored.
  EXPECT_EQ(v.pc->video.bytes, Drawn().bytes);
}

TEST_F(MainMenuTest, ClicksBetweenZonesRightButtonHeldButtonAndKeys) {
  // Between zones: the key bar's gap, a row without zone, the top-left cell.
  v.Click(25, 24);
  v.Click(20, 9);
  v.Click(1, 1);
  ASSERT_TRUE(RunsDry());
  EXPECT_TRUE(opened.empty());
  // Held outside, then moved onto item 2 while still held.
  v.MouseAt(60, 10, true);
  v.MouseAt(45, 10, true);
  v.MouseAt(45, 10, false);
  ASSERT_TRUE(RunsDry());
  EXPECT_EQ(opened, std::vector<std::string>{"unzip"});
  // The right button clicks like the left.
  v.Click(30, 11, /*right=*/true);
  ASSERT_TRUE(RunsDry());
  EXPECT_EQ(opened.back(), "makeexe");
  // A key pressed while a button is held outside every zone is taken as the key.
  v.MouseAt(70, 5, true);
  v.Key('4');
  v.MouseAt(70, 5, false);
  ASSERT_TRUE(RunsDry());
  EXPECT_EQ(opened.back(), "comments");
}

struct QuitCase {
  std::vector<uint8_t> keys;
  bool quits;
};

TEST_F(MainMenuTest, QuitBoxAndAnswers) {
  v.Key('6');
  ASSERT_TRUE(RunsDry());
  vpc::ExpectFrame(v, {25, 9, 57, 15});
  EXPECT_EQ(v.Attr(25, 9), A(15, 4));
  EXPECT_EQ(v.Attr(24, 12) >> 4, 1);  // blue edge on the left
  EXPECT_EQ(v.Attr(58, 12) >> 4, 1);
  EXPECT_EQ(v.Attr(40, 16) >> 4, 1);  // blue edge below
  EXPECT_EQ(v.Text(30, 11, 24), "Are You SURE You Wish To");
  EXPECT_EQ(v.Text(32, 13, 20), "QUIT Program  (Y/N) ");
  EXPECT_EQ(v.Char(47, 13), 'Y');
  EXPECT_EQ(v.Char(49, 13), 'N');
  EXPECT_EQ(v.Char(52, 13), '?');
  EXPECT_EQ(v.Attr(52, 13), 0x80 | A(15, 4));
  EXPECT_EQ(v.host.tones.size(), 1u);

  const pc::VideoMemory menu = Drawn();
  for (uint8_t answer : {uint8_t('N'), uint8_t('n'), uint8_t(13), uint8_t(27), uint8_t(32)}) {
    vpc::VirtualPc w;
    w.Key('6');
    w.Key('x');  // not an answer: ignored
    w.Key(answer);
    EXPECT_FALSE(w.Run([&] { app::MainMenu(*w.app); })) << int(answer);
    EXPECT_EQ(w.pc->video.bytes, menu.bytes) << int(answer);
  }
  for (uint8_t answer : {uint8_t('Y'), uint8_t('y')}) {
    vpc::VirtualPc w;
    w.Key('6');
    w.Key(answer);
    EXPECT_TRUE(w.Run([&] { app::MainMenu(*w.app); })) << int(answer);
    EXPECT_TRUE(w.pc->video.CursorVisible());
  }
}

TEST_F(MainMenuTest, QuitBoxZonesAnswerByClick) {
  vpc::VirtualPc no;
  no.Click(29, 14);
  no.Click(49, 13);
  EXPECT_FALSE(no.Run([&] { app::MainMenu(*no.app); }));
  EXPECT_EQ(no.pc->video.bytes, Drawn().bytes);

  vpc::VirtualPc yes;
  yes.Click(33, 14);
  yes.Click(48, 13);  // between Y and N: nothing
  yes.Click(47, 13);
  EXPECT_TRUE(yes.Run([&] { app::MainMenu(*yes.app); }));
}

TEST_F(MainMenuTest, Mode7PutsTheKeyBarPromptAndQuitEdgeOnBlack) {
  vpc::VirtualPc w(vpc::Options{.mode = 7});
  w.ui->VideoMode = 7;
  EXPECT_FALSE(w.Run([&] { app::MainMenu(*w.app); }));
  EXPECT_EQ(w.Attr(7, 24), A(15, 0));
  EXPECT_EQ(w.Attr(9, 24), A(14, 0));
  EXPECT_EQ(w.Attr(29, 16), A(15, 0));
  EXPECT_EQ(w.Attr(29, 10), A(15, 0));
  w.Key('6');
  EXPECT_FALSE(w.Run([&] { app::MainMenu(*w.app); }));
  EXPECT_EQ(w.Attr(40, 16) >> 4, 0);  // the quit box's edge below
  EXPECT_EQ(w.Attr(24, 12) >> 4, 0);
  EXPECT_EQ(w.Attr(40, 12) >> 4, 4);
  EXPECT_FALSE(w.ui->MouseInUse);
}

}  // namespace
