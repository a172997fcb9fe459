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

int ProgramEntry(App& app) {
  Ui& ui = app.ui;
  ui.con().Window(1, 1, 80, 25);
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
  ui.VideoMode = app.InitialVideoMode == 7 ? 7 : 3;
  ui.con().TextMode(ui.VideoMode);
}

void StartUp(App& app) {
  LoadSettings(app);
  SelectVideoMode(app);
  app.ui.MouseInUse = MouseReset(app.ui) && app.ui.VideoMode == 3;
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
    con.Write(std::string((80 - line.size()) / 2, ' '));
    con.Write(line);
    con.WriteLn();
  }
  PressAnyKey(ui, 0);

  SetCursor(ui, false);
  ClearArea(ui, 5, 15, 75, 24, Black);
  con.Window(1, 1, 80, 25);
  con.TextColor(White);
  if (ui.MouseInUse) {
    WriteAt(ui, 25, 16, kMouseDetected);
  } else if (ui.VideoMode == 3) {
    WriteAt(ui, 25, 16, kMouseNotDetected);
  }

  ClearArea(ui, 4, 18, 76, 23, LightGrey);
  con.Window(1, 1, 80, 25);
  con.TextColor(White);
  DrawFrame(ui, 4, 76, 18, 23);
  ClearArea(ui, 5, 19, 75, 22, Red);
  con.Window(1, 1, 80, 25);
  con.TextColor(White);
  DrawFrame(ui, 5, 75, 19, 22);
  WriteAt(ui, 17, 20, kTrademarkLine);
  WriteAt(ui, 9, 21, kTrademarkAddress);
  con.Delay(3000);
}

void ExitScreen(App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(1, 1, 80, 25);
  con.TextBackground(Black);
  con.TextColor(Cyan);
  con.ClrScr();
  WriteAt(ui, 1, 1, kClosingNotice);
  AlertChirp(ui);
  std::string dir = ui.pc.dos.CurrentDir();
  ChangeDir(ui, dir.substr(0, 2) + "\\");
  con.Delay(1000);
  con.TextMode(app.InitialVideoMode);
}

}  // namespace app
