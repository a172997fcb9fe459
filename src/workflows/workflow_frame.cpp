/*
 * Draws a workflow menu and runs its key loop until Esc is read or an item handler sets the code
 * to kEsc. Each turn reads a key or click, maps it to one code, drops what Accepted refuses and
 * passes the rest to the item handler or RunFunctionKey. Screen slot 2 holds the picture of the
 * menu: actions that cover the screen save it first and restore it afterwards, so boxes redrawn in
 * between are kept.
 */
#include "workflows/workflow_frame.h"

#include <string>

#include "app/dos_shell.h"
#include "ui/key_input.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"
#include "workflows/archiver_runs.h"
#include "workflows/frame_boxes.h"
#include "workflows/password_switch.h"

namespace workflows {

using namespace ui;

namespace {

const KeySet kAllFunctionKeys = {kScanF3, kScanF4, kScanF5, kScanF6, kScanF8, kScanF9, kScanF10};
const KeySet kFunctionKeysWithoutFix = {kScanF3, kScanF5, kScanF6, kScanF8, kScanF9, kScanF10};

// The defaults that keys 210 to 213 browse, in key order.
constexpr app::Slot kBrowsedSlots[] = {app::ZipupSourcePath, app::ZipupTargetPath,
                                       app::UnzipSourcePath, app::UnzipTargetPath};

void DrawBar(app::App& app, const WorkflowMenu& menu) {
  pc::Console& con = app.ui.con();
  con.TextBackground(app.ui.VideoMode == 7 ? Black : Blue);
  con.GotoXY(5, 24);
  for (const BarString& s : menu.bar) {
    con.TextColor(s.key ? White : Yellow);
    con.Write(s.text);
  }
}

void DrawNameBoxes(app::App& app, const WorkflowMenu& menu, const WorkflowHandlers& handlers) {
  if (handlers.nameBoxes)
    handlers.nameBoxes(app);
  else
    ArchiveNameBox(app, menu.kind);
}

void DrawFrameScreen(app::App& app, const WorkflowMenu& menu, const WorkflowHandlers& handlers) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  const int boxBackground = ui.VideoMode == 7 ? Brown : Blue;

  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.ClrScr();
  DrawBox(ui, {21, 2, 61, 9}, boxBackground, LightCyan);
  con.TextColor(Yellow);
  WriteAt(ui, menu.titleCol, 2, menu.title);

  con.TextColor(White);
  // Items start on row 4. With promptLine set there is room for four, as a fifth would land on row
  // 8, where the prompt goes.
  for (size_t i = 0; i < menu.items.size(); ++i)
    WriteAt(ui, menu.itemCol, 4 + static_cast<int>(i), menu.items[i]);
  if (menu.promptLine) {
    WriteAt(ui, kPromptCol, kPromptRow, kPromptLine);
    BlinkPrompt(ui, White, "_");
  }

  DrawBar(app, menu);
  StatusLine(app, menu.kind);

  con.TextBackground(Black);
  con.TextColor(Cyan);
  WriteAt(ui, 5, 23, std::string(73, '_'));

  DefaultPathsBox(app);
  DrawNameBoxes(app, menu, handlers);

  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.TextColor(LightCyan);
  WriteAt(ui, kNoticeCol, kNoticeRow, kNoticeLine);

  SaveScreen(ui, 2);
  con.TextColor(White);
  if (ui.MouseInUse) {
    // A button still held down from an earlier choice must be let go first, or it could count as a
    // click in this menu.
    WaitMouseRelease(ui);
    MouseSetPos(ui, CellPointer(41, 10));
  }
}

KeyCode ReadMenuCode(app::App& app, const WorkflowMenu& menu) {
  Ui& ui = app.ui;
  FlushKeyboard(ui);
  WaitMouseRelease(ui);
  // zones is dereferenced whenever the mouse is in use, so a menu must then supply a table.
  KeyCode k = ui.MouseInUse ? ReadKeyOrClick(ui, *menu.zones) : ui.con().ReadKey();
  // Codes 1 to 4 become the four browse codes: 1 gives kBrowseZipupSource and 4 the code three
  // above it.
  if (k >= 1 && k <= 4) return static_cast<KeyCode>(k - 1 + kBrowseZipupSource);
  // Zero announces an extended key; the second read fetches its scan code.
  if (k == 0)
    return TranslateFunctionKey(ui.con().ReadKey(),
                                menu.offersFix ? kAllFunctionKeys : kFunctionKeysWithoutFix);
  return k;
}

// Tests whole code ranges, so the F4 and F9 codes pass even for a menu that does not offer them.
// RunFunctionKey turns those away before it touches the screen.
bool Accepted(const WorkflowMenu& menu, KeyCode k) {
  return k == kEsc || IsItemKey(menu, k) || (k >= kDosShellKey && k <= kPasswordKey) ||
         (k >= kBrowseZipupSource && k <= kBrowseUnzipTarget);
}

// Ends with the whole screen as window and slot 2 shown.
void Restore(app::App& app) {
  app.ui.con().Window(kWholeScreen);
  RestoreScreen(app.ui, 2);
}

void RunFunctionKey(app::App& app, const WorkflowMenu& menu, const WorkflowHandlers& handlers,
                    KeyCode k) {
  Ui& ui = app.ui;
  const std::string dir = app.defaults[menu.directorySlot];
  switch (k) {
    case kDosShellKey:
      // The shell puts slot 2 back when it ends; an item may have redrawn a box since the
      // slot was last saved.
      SaveScreen(ui, 2);
      app::RunDosShell(app, 2);
      ui.con().Window(kWholeScreen);
      return;
    case kRepairKey:
      if (!menu.offersFix) return;
      SaveScreen(ui, 2);
      FixArchive(app, dir);
      break;
    case kDefaultsKey:
      SaveScreen(ui, 2);
      if (app.screens.editDefaults) app.screens.editDefaults(app);
      // The old picture comes back first, then the paths box is redrawn because the defaults may
      // have changed. Saving last puts the new values into slot 2; saved earlier, the next restore
      // would show the old paths.
      Restore(app);
      DefaultPathsBox(app);
      if (handlers.afterDefaults) handlers.afterDefaults(app);
      ui.con().Window(kWholeScreen);
      SaveScreen(ui, 2);
      return;
    case kViewKey:
      SaveScreen(ui, 2);
      ViewArchive(app, dir);
      break;
    case kHelpKey:
      SaveScreen(ui, 2);
      if (app.screens.showHelp) app.screens.showHelp(app, menu.helpSection, 2);
      // The menu runs with a hidden cursor, which WorkflowFrame sets only once on entry.
      SetCursor(ui, false);
      break;
    case kTestKey:
      SaveScreen(ui, 2);
      // PasswordOn is shared by the menus, so it can still be on from another one; a menu without
      // a password option must not pass it on.
      TestArchives(app, dir, menu.offersPassword && app.vars.PasswordOn);
      break;
    case kPasswordKey:
      if (!menu.offersPassword) return;
      TogglePassword(app);
      StatusLine(app, menu.kind);
      SaveScreen(ui, 2);
      return;
    default:
      SaveScreen(ui, 2);
      // The index is not range-checked here: Accepted and the cases above must leave only the four
      // browse codes. The third of them gives index 2, the unzip source path.
      BrowseDefaultDirectory(app, app.defaults[kBrowsedSlots[k - kBrowseZipupSource]]);
      break;
  }
  Restore(app);
}

}  // namespace

bool IsItemKey(const WorkflowMenu& menu, KeyCode code) {
  // Three items accept '1' to '3'. The scheme works for at most nine, since the character after
  // '9' is no digit.
  return code >= '1' && code < '1' + static_cast<int>(menu.items.size());
}

void WorkflowFrame(app::App& app, const WorkflowMenu& menu, const WorkflowHandlers& handlers) {
  SetCursor(app.ui, false);
  DrawFrameScreen(app, menu, handlers);
  for (;;) {
    KeyCode k = ReadMenuCode(app, menu);
    if (!Accepted(menu, k)) continue;
    if (IsItemKey(menu, k)) {
      if (handlers.item) handlers.item(app, k);
    } else if (k != kEsc) {
      RunFunctionKey(app, menu, handlers, k);
    }
    // Tested after the handler, which receives k by reference and may have changed it to kEsc.
    if (k == kEsc) return;
  }
}

}  // namespace workflows
