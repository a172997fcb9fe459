/*
 * Draws the main menu, waits for a key or a click and opens the chosen screen, until the user
 * confirms quitting. The drawn menu is saved in screen slot 1, and after each choice that returns
 * to the menu slot 1 is restored instead of drawing again. The screens are reached through the
 * callbacks in app.screens, while the DOS shell and the quit question are called directly.
 */
#include "app/main_menu.h"

#include <string>

#include "app/dos_shell.h"
#include "app/menu_texts.h"
#include "ui/hot_zones.h"
#include "ui/key_input.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace app {

using namespace ui;

namespace {

constexpr Rect kMenuOuterFrame{18, 2, 64, 19};
constexpr Rect kMenuBorder{20, 3, 62, 18};
constexpr Rect kMenuInnerFrame{22, 4, 60, 17};
constexpr Rect kQuitShadow{24, 9, 58, 16};
constexpr Rect kQuitFrame{25, 9, 57, 15};
constexpr Rect kQuitInside{27, 10, 56, 14};
// The pointer waits below the menu box.
constexpr PointerPos kMenuPointer = CellPointer(40, 20);

// 0 is accepted because it announces a function key, whose scan code MainMenu then reads
// separately.
const KeySet kMenuKeys = {0, '1', '2', '3', '4', '5', '6', kDosShellKey, kDefaultsKey, kHelpKey};
const KeySet kMenuFunctionKeys = {kScanF3, kScanF5, kScanF10};
// Enter, Esc and Space also close the question, and count as no because MainMenu quits only on Y
// or y.
const KeySet kQuitKeys = {kEnter, kEsc, kSpace, 'N', 'Y', 'n', 'y'};
// Items 1 to 4 open the workflow menus.
std::function<void(App&)> MenuScreens::* const kWorkflowScreens[] = {
    &MenuScreens::createZip, &MenuScreens::unzip, &MenuScreens::makeExe, &MenuScreens::comments};

void DrawMainMenu(App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  // Mode 7 is the monochrome text mode, where black replaces blue behind the text.
  const int boxBackground = ui.VideoMode == 7 ? Black : Blue;

  con.Window(ui::kWholeScreen);
  con.TextBackground(Black);
  con.ClrScr();
  con.TextColor(White);
  DrawFrame(ui, kMenuOuterFrame);

  ClearArea(ui, kMenuBorder, Cyan);
  ClearArea(ui, kMenuInnerFrame, Blue);

  con.Window(ui::kWholeScreen);
  con.TextBackground(boxBackground);
  con.TextColor(White);
  // Centres the title on 80 columns: 32 characters start at column 25. The subtraction is
  // unsigned, so a title must not be longer than 80.
  WriteAt(ui, static_cast<int>((80 - kMainMenuTitle.size()) / 2) + 1, kMainMenuTitleRow, kMainMenuTitle);
  for (const MenuItem& item : kMainMenuItems) WriteAt(ui, kMainMenuItemCol, item.row, item.text);

  con.TextBackground(Blue);
  con.TextColor(Cyan);
  DrawFrame(ui, kMenuInnerFrame);

  con.TextBackground(boxBackground);
  con.GotoXY(5, 24);
  WriteKeyLabel(con, "  F3", "-DOS SHELL ");
  con.Write(std::string(13, ' '));
  WriteKeyLabel(con, "  F5", "-CHG. DEFAULTS ");
  con.Write(std::string(16, ' '));
  WriteKeyLabel(con, "F10", "-HELP  ");

  con.TextBackground(Black);
  con.TextColor(Cyan);
  WriteAt(ui, 5, 23, std::string(73, '_'));

  con.TextBackground(boxBackground);
  con.TextColor(White);
  WriteAt(ui, 29, 16, "Please Enter Your Choice ");
  BlinkPrompt(ui, White, "?");

  con.TextBackground(Black);
  con.TextColor(LightCyan);
  WriteAt(ui, 22, 21, ui.MouseInUse ? kMainMenuNotice : kMainMenuKeysNotice);
}

void OpenScreen(App& app, const std::function<void(App&)>& screen) {
  // Calling an empty std::function throws, so an item whose screen is not set does nothing.
  if (screen) screen(app);
}

}  // namespace

// Leaves its box on the screen and returns the key as typed, so the caller must restore the
// picture and test both cases of Y.
KeyCode ConfirmQuit(App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  ClearArea(ui, kQuitShadow, ui.VideoMode == 7 ? Black : Blue);
  DrawBox(ui, kQuitFrame, Red, White);
  con.Window(kQuitInside);
  // Screen position less the window's offset: the window starts at column 27, row 10, so column
  // 30, row 11 becomes 4, 2.
  con.GotoXY(30 - 26, 11 - 9);
  con.Write("Are You SURE You Wish To");
  con.GotoXY(32 - 26, 13 - 9);
  con.Write("QUIT Program  (Y/N) ");
  BlinkPrompt(ui, White, "?");
  AlertChirp(ui);
  KeyCode k;
  do {
    k = ReadKeyCode(ui, kQuitZones);
  } while (!kQuitKeys.Has(k));
  return k;
}

void MainMenu(App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  while (con.KeyPressed()) con.ReadKey();
  for (;;) {
    SetCursor(ui, false);
    // Slot 1 must hold the menu before any choice is handled, as the branches below restore from
    // it.
    if (!ui.MainMenuDrawn) {
      DrawMainMenu(app);
      ui.MainMenuDrawn = true;
      SaveScreen(ui, 1);
    }
    if (ui.MouseInUse) MouseSetPos(ui, kMenuPointer);
    KeyCode k = ReadChoice(ui, kMainMenuZones, kMenuKeys);
    // The second ReadKey takes the scan code; left unread, it would be taken as the next choice.
    if (k == 0) k = TranslateFunctionKey(con.ReadKey(), kMenuFunctionKeys);
    switch (k) {
      case '1':
      case '2':
      case '3':
      case '4':
        OpenScreen(app, app.screens.*kWorkflowScreens[k - '1']);
        RestoreScreen(ui, 1);
        break;
      case '5':
        con.Window(ui::kWholeScreen);
        con.TextBackground(Black);
        OpenScreen(app, app.screens.orderForm);
        RestoreScreen(ui, 1);
        break;
      case '6': {
        KeyCode answer = ConfirmQuit(app);
        if (answer == 'Y' || answer == 'y') {
          // The loop hides the cursor on each pass, so it is shown again before leaving.
          SetCursor(ui, true);
          return;
        }
        RestoreScreen(ui, 1);
        break;
      }
      case kDefaultsKey:
        SaveScreen(ui, 1);
        OpenScreen(app, app.screens.editDefaults);
        RestoreScreen(ui, 1);
        break;
      case kHelpKey:
        // Help is given slot 2, which leaves the menu picture in slot 1 for the restore below.
        if (app.screens.showHelp) app.screens.showHelp(app, "**main menu**", 2);
        SetCursor(ui, false);
        RestoreScreen(ui, 1);
        break;
      case kDosShellKey:
        // RunDosShell restores slot 1 itself.
        RunDosShell(app, 1);
        break;
      default:
        break;
    }
  }
}

}  // namespace app
