#include "help/help_viewer.h"

#include <algorithm>
#include <string>

#include "app/run_child.h"
#include "help/help_section.h"
#include "help/help_texts.h"
#include "ui/hot_zones.h"
#include "ui/key_codes.h"
#include "ui/key_input.h"
#include "ui/toolkit.h"

namespace help {

using namespace ui;

namespace {

const KeySet kViewerKeys = {0, kEsc, '?', kScanPgUp, kScanPgDn};

void DrawBox(Ui& ui) {
  pc::Console& con = ui.con();
  DrawBox(ui, kHelpBox, Cyan, White);
  con.TextColor(Yellow);
  WriteAt(ui, kTitleCol, kHelpBox.top, kHelpTitle);
  con.TextColor(LightCyan);
  if (ui.VideoMode != 7) con.TextBackground(Blue);
  WriteAt(ui, kKeyLineCol, kKeyLineRow, kHelpKeyLine);
}

// Puts text on one row through the video BIOS, which never wraps or scrolls, so a line
// that fills the width exactly takes one row, also the last one.
void PutRow(Ui& ui, int row, std::string_view text) {
  pc::VideoMemory& v = ui.pc.video;
  const uint8_t attr = ui.con().TextAttr();
  for (size_t i = 0; i < text.size(); ++i) {
    v.SetCursorPos(kHelpText.left - 1 + static_cast<int>(i), row - 1);
    v.WriteCharAttr(static_cast<uint8_t>(text[i]), attr, 1);
  }
}

// Page 1 to 4. A line longer than the text area continues on the next row; what does not
// fit in the area is left out rather than scrolling the page's first lines away.
void ShowPage(Ui& ui, const HelpSection& section, int page) {
  pc::Console& con = ui.con();
  con.Window(kHelpText);
  con.TextBackground(Cyan);
  con.TextColor(White);
  con.ClrScr();
  int row = kHelpText.top;
  for (int n = (page - 1) * kLinesPerPage + 1; n <= page * kLinesPerPage && row <= kHelpText.bottom; ++n) {
    std::string_view line = section.Line(n);
    do {
      PutRow(ui, row++, line.substr(0, kTextWidth));
      line.remove_prefix(std::min(line.size(), static_cast<size_t>(kTextWidth)));
    } while (!line.empty() && row <= kHelpText.bottom);
  }
  con.GotoXY(1, 1);
}

// Acts on a page key by the page shown; returns the page shown afterwards.
int TurnPage(Ui& ui, const HelpSection& section, int page, KeyCode key) {
  const int count = section.HelpLineCount;
  if (key == kScanPgDn) {
    if (page < kPageCount && count > page * kLinesPerPage) {
      ShowPage(ui, section, ++page);
      if (count <= page * kLinesPerPage) AlertChirp(ui);
    } else {
      AlertChirp(ui);
    }
  } else if (key == kScanPgUp) {
    if (page == 1) {
      AlertChirp(ui);
    } else {
      ShowPage(ui, section, --page);
    }
  } else if (page == 1 && count <= kLinesPerPage) {
    AlertChirp(ui);
  }
  return page;
}

void ZipInfo(app::App& app, std::string_view marker) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.TextColor(Cyan);
  con.ClrScr();
  std::string_view program = ProgramForSection(marker);
  // Without a program name the path is the directory itself, which is no program.
  bool started = !program.empty() &&
                 app::RunChild(app, app.defaults[app::PkzipPath] + std::string(program), kZipInfoTail);
  if (!started) ErrorLine(ui);
  PressAnyKey(ui, PromptKind::Continue);
}

void Close(Ui& ui, int storeSlot) {
  RestoreScreen(ui, storeSlot);
  SetCursor(ui, true);
  if (ui.MouseInUse) WaitMouseRelease(ui);
  FlushKeyboard(ui);
  ui.con().Window(kWholeScreen);
}

}  // namespace

void ShowHelp(app::App& app, std::string_view marker, int storeSlot) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  if (ui.VideoMode == 7) con.SetTextAttr(con.StartAttr());
  HelpSection section;
  SetCursor(ui, false);
  SaveScreen(ui, storeSlot);
  if (!ReadHelpSection(app, marker, section)) {
    FileDiskErrorBox(ui);
    Close(ui, storeSlot);
    return;
  }
  DrawBox(ui);
  int page = 1;
  ShowPage(ui, section, page);

  bool firstKey = true;
  for (;;) {
    WaitMouseRelease(ui);
    KeyCode key = ReadKeyCode(ui, kHelpZones);
    if (!kViewerKeys.Has(key)) continue;
    if (key == kEsc) break;
    if (key == '?') {
      if (!firstKey) AlertChirp(ui);
      ZipInfo(app, marker);
      break;
    }
    firstKey = false;
    // An extended key's scan code only turns pages; it never stands for ESC or "?".
    if (key == 0) key = con.ReadKey();
    page = TurnPage(ui, section, page, key);
  }
  Close(ui, storeSlot);
}

void InstallHelpScreens(app::MenuScreens& screens) { screens.showHelp = ShowHelp; }

}  // namespace help
