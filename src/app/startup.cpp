/*
 * Takes the program from the first cleared screen to the restored video mode. ProgramEntry runs
 * the stages in a fixed order: settings, video mode and mouse, title, menu, exit. They share App,
 * where start-up leaves the mode it found for ExitScreen to put back.
 */
#include "app/startup.h"

#include <string>

#include "app/main_menu.h"
#include "app/settings.h"
#include "app/title_texts.h"
#include "pc/dos.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace app {

using namespace ui;

namespace {
constexpr Rect kNoticeArea{5, 15, 75, 24};
constexpr Rect kTrademarkOuterFrame{4, 18, 76, 23};
constexpr Rect kTrademarkInnerFrame{5, 19, 75, 22};
}  // namespace

int ProgramEntry(App& app) {
  Ui& ui = app.ui;
  ui.con().Window(ui::kWholeScreen);
  ui.con().ClrScr();
  StartUp(app);
  SetCursor(ui, false);
  ui.MainMenuDrawn = false;
  TitleScreen(app);
  MainMenu(app);
  ExitScreen(app);
  return 0;
}

void SelectVideoMode(App& app) {
  Ui& ui = app.ui;
  app.InitialVideoMode = ui.con().LastMode();
  // Monochrome mode 7 is kept and anything else becomes 80-column colour: a start in mode 1 runs
  // in mode 3.
  ui.VideoMode = app.InitialVideoMode == 7 ? 7 : 3;
  ui.con().TextMode(ui.VideoMode);
}

void StartUp(App& app) {
  LoadSettings(app);
  SelectVideoMode(app);
  // Reads VideoMode, so SelectVideoMode must have run. In mode 7 a mouse that answers is still
  // left unused.
  app.ui.MouseInUse = MouseReset(app.ui) && app.ui.VideoMode == 3;
  app.ui.pc.ReportMouse(app.ui.MouseInUse);
  // The screen store lives in Ui for the whole run; nothing more to reserve.
}

void TitleScreen(App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.ClrScr();
  while (con.KeyPressed()) con.ReadKey();
  con.TextColor(LightCyan);
  con.TextBackground(Black);
  SetCursor(ui, false);
  for (std::string_view line : kTitleLines) {
    // A 35-character line gets (80 - 35) / 2 = 22 spaces. The subtraction is unsigned, so a line
    // must not exceed 80 characters.
    con.Write(std::string((80 - line.size()) / 2, ' '));
    con.Write(line);
    con.WriteLn();
  }
  PressAnyKey(ui, ui::PromptKind::Continue);

  SetCursor(ui, false);
  ClearArea(ui, kNoticeArea, Black);
  con.Window(ui::kWholeScreen);
  con.TextColor(White);
  if (ui.MouseInUse) {
    WriteAt(ui, 25, 16, kMouseDetected);
  } else if (ui.VideoMode == 3) {
    WriteAt(ui, 25, 16, kMouseNotDetected);
  }

  DrawBox(ui, kTrademarkOuterFrame, LightGrey, White);
  DrawBox(ui, kTrademarkInnerFrame, Red, White);
  WriteAt(ui, 17, 20, kTrademarkLine);
  WriteAt(ui, 9, 21, kTrademarkAddress);
  con.Delay(3000);
}

void ExitScreen(App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(ui::kWholeScreen);
  con.TextBackground(Black);
  con.TextColor(Cyan);
  con.ClrScr();
  WriteAt(ui, 1, 1, kClosingNotice);
  AlertChirp(ui);
  std::string dir = ui.pc.dos.CurrentDir();
  // The first two characters are the drive: from C:\ZIP\WORK this goes to C:\.
  ChangeDir(ui, dir.substr(0, 2) + "\\");
  con.Delay(1000);
  con.TextMode(app.InitialVideoMode);
}

}  // namespace app
