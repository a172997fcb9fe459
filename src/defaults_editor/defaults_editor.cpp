/*
 * Shows the defaults as rows and runs a key loop that moves a bar over them, edits the row under
 * it and asks about saving on the way out. GetKey merges keyboard, mouse buttons and mouse motion
 * into one key code, and EditDefaults passes that to the Editor method for it. The slots stay
 * padded with blanks while the rows are on show, and are stripped before help, the DOS shell or a
 * save uses them, so those two states must alternate.
 */
#include "defaults_editor/defaults_editor.h"

#include <string>

#include "app/dos_shell.h"
#include "app/settings.h"
#include "defaults_editor/default_text_field.h"
#include "defaults_editor/defaults_texts.h"
#include "defaults_editor/mouse_motion.h"
#include "defaults_editor/password_field.h"
#include "ui/hot_zones.h"
#include "ui/key_codes.h"
#include "ui/key_input.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace defaults_editor {

using namespace ui;

namespace {

const KeySet kSaveAnswers = {kEnter, kEsc, kSpace, 'N', 'Y', 'n', 'y'};
// Keys after a right click that leave the bar and the markers as they are.
const KeySet kKeysThatKeepMarkers = {kEnter, kEsc, kDosShellKey, kHelpKey};

// State of one editing session. It holds references to the app and its screen, so it must not
// outlive them.
struct Editor {
  explicit Editor(app::App& a) : app(a), ui(a.ui) {}
  app::App& app;
  Ui& ui;
  // Counts from 1 and is also the slot number in app.defaults.
  int row = 1;
  bool edited = false;
  MotionSums motion;

  pc::Console& con() { return ui.con(); }
  bool Mono() const { return ui.VideoMode == 7; }

  // The value as the row shows it: the password only as one "*" per character.
  std::string Value(int n) const {
    const std::string& slot = app.defaults[n];
    std::string shown = slot;
    if (n == app::Password) {
      shown.clear();
      // The slot is padded, so its blanks are not counted: a 3-character password shows 3
      // asterisks, not 36.
      for (char c : slot)
        if (c != ' ') shown.push_back('*');
    }
    if (shown.size() < kValueWidth) shown.resize(kValueWidth, ' ');
    return shown;
  }

  // The full window is set first because a box drawn earlier may have left a smaller one, and
  // screen positions count from the window's corner.
  void WriteRow(int foreground, int background) {
    con().Window(kWholeScreen);
    con().TextColor(foreground);
    con().TextBackground(background);
    WriteAt(ui, kValueCol, kFirstRow + row - 1, Value(row));
  }
  void Highlight() { WriteRow(Black, LightGrey); }
  void Normal() { WriteRow(LightCyan, Mono() ? Black : Blue); }
  // Light cyan over what the row had: a monochrome screen keeps the bar's grey.
  void Unlit() { WriteRow(LightCyan, Mono() ? LightGrey : Blue); }

  void Markers(bool shown) {
    con().Window(kWholeScreen);
    con().TextBackground(shown ? Red : Black);
    // Adding 128 to the colour makes the markers blink.
    con().TextColor(shown ? White + 128 : White);
    const std::string mark(1, shown ? static_cast<char>(kMarkerChar) : ' ');
    WriteAt(ui, kLeftMarkerCol, kBarRow, mark);
    WriteAt(ui, kRightMarkerCol, kBarRow, mark);
  }

  void Draw() {
    pc::Console& c = con();
    c.Window(kWholeScreen);
    c.TextBackground(Black);
    c.ClrScr();
    const int box = Mono() ? Black : Blue;
    DrawBox(ui, kEditorBox, box, LightCyan);
    c.TextColor(White);
    WriteAt(ui, kTitleCol, kEditorBox.top, kTitle);
    for (int n = 1; n <= kRowCount; ++n) {
      c.TextColor(Yellow);
      WriteAt(ui, kLabelCol, kFirstRow + n - 1, kRowLabels[n - 1]);
      c.TextColor(LightCyan);
      WriteAt(ui, kValueCol, kFirstRow + n - 1, Value(n));
    }
    c.TextBackground(box);
    c.GotoXY(kBarCol, kBarRow);
    for (const BarPiece& p : kKeyBar) {
      c.TextColor(p.colour);
      c.Write(p.text);
    }
    c.TextBackground(Black);
    c.TextColor(Cyan);
    WriteAt(ui, 5, 23, std::string(73, '_'));
  }

  // Motion made while another screen or the markers had the mouse, such as the way to a
  // marker or a hot zone, is not the user moving the bar.
  void ForgetMotion() {
    // The reading is taken only to use up the motion so far; the sums then start from zero.
    if (!ui.MouseInUse) return;
    int dx = 0, dy = 0;
    MouseMotion(ui, dx, dy);
    motion = MotionSums{};
  }

  // The left button stands for Enter. The right button lights the markers and waits for a key or a
  // click on a hot zone. With neither, the motion since the last reading may still move the bar.
  KeyCode MouseKey() {
    KeyCode key = kNothingCame;
    if (MouseButtonDown(ui, 0)) {
      // Waiting for the release makes one press count once, however long it is held.
      WaitMouseRelease(ui);
      key = kEnter;
    }
    if (MouseButtonDown(ui, 1)) {
      WaitMouseRelease(ui);
      Unlit();
      Markers(true);
      key = ReadKeyOrClick(ui, kDefaultsEditorZones);
      ForgetMotion();
    }
    // kNothingCame is not in the set, so a pass without a button press also gets here and reads
    // the motion.
    if (!kKeysThatKeepMarkers.Has(key)) {
      Highlight();
      Markers(false);
      int dx = 0, dy = 0;
      MouseMotion(ui, dx, dy);
      KeyCode moved = AddMotion(motion, dy);
      if (moved != kNothingCame) key = moved;
    }
    return key;
  }

  KeyCode GetKey() {
    KeyCode key;
    // A waiting key goes before the mouse. Without a mouse, ReadKey itself waits for the user.
    if (ui.MouseInUse && !con().KeyPressed()) {
      key = MouseKey();
      // Nothing came of the mouse yet: wait for the next thing the user does.
      if (key == kNothingCame) ui.pc.WaitForInput();
    } else {
      key = con().ReadKey();
    }
    // An extended key arrives as 0 followed by its scan code. The second read also completes one
    // that came through MouseKey.
    if (key == 0) key = con().ReadKey();
    return key;
  }

  void Move(int step) {
    con().Delay(50);
    Normal();
    // Adding kRowCount keeps the remainder from going negative, so the bar wraps: with 11 rows, up
    // from row 1 gives 10 % 11 + 1 = 11, and down from row 11 gives 22 % 11 + 1 = 1.
    row = (row - 1 + step + kRowCount) % kRowCount + 1;
    Highlight();
    WaitMouseRelease(ui);
  }

  void Help() {
    if (!app.screens.showHelp) return;
    // Help builds its file name from the PkzipPath slot, and padding would put blanks in the
    // middle of that name.
    app::StripSpaces(app);
    app.screens.showHelp(app, kHelpSection, kEditorSlot);
    ForgetMotion();
    SetCursor(ui, false);
    RestoreScreen(ui, kEditorSlot);
    MouseSetPos(ui, kPointerAfterHelp);
    WaitMouseRelease(ui);
    PadDefaults(app);
  }

  void DosShell() {
    app::StripSpaces(app);
    SaveScreen(ui, kEditorSlot);
    app::RunDosShell(app, kEditorSlot);
    ForgetMotion();
    WaitMouseRelease(ui);
    PadDefaults(app);
  }

  void Edit() {
    // Set before the outcome is known, so an entry that keeps the old value still brings up the
    // save question.
    edited = true;
    if (row == app::Password) {
      EnterPassword(app);
    } else {
      EnterDefaultText(app, row);
    }
    ForgetMotion();
    // EnterPassword stores its value unpadded, so the slots are padded again before the row is
    // repainted.
    PadDefaults(app);
    Highlight();
  }

  void AskToSave() {
    pc::Console& c = con();
    c.Window(kWholeScreen);
    c.TextBackground(Black);
    c.TextColor(LightRed);
    WriteAt(ui, kSaveQuestionCol, kSaveQuestionRow, kSaveQuestion);
    BlinkPrompt(ui, LightRed, "?");
    if (ui.MouseInUse) MouseSetPos(ui, kPointerAtAnswer);
    // The button that clicked ESC may still be held: it must not answer the question too.
    const KeyCode answer = ReadChoice(ui, kDefaultsEditorZones, kSaveAnswers);
    // Any other accepted answer leaves the settings file alone, but the edited values stay in
    // force in app.defaults.
    if (answer == 'Y' || answer == 'y') app::SaveSettings(app);
  }
};

}  // namespace

// Only lengthens: a value already wider than the column is not cut. Slots count from 1.
void PadDefaults(app::App& app) {
  for (int n = 1; n <= app::kSlotCount; ++n)
    if (app.defaults[n].size() < kValueWidth) app.defaults[n].resize(kValueWidth, ' ');
}

void EditDefaults(app::App& app) {
  Editor e(app);
  PadDefaults(app);
  SetCursor(e.ui, false);
  e.Draw();
  // Saved before the bar is drawn, so the stored screen has no row lit.
  SaveScreen(e.ui, kEditorSlot);
  e.Highlight();
  WaitMouseRelease(e.ui);
  e.ForgetMotion();  // the editor opens on row 1, wherever the mouse went before

  // Esc is tested after the switch, where it falls to the default case. kNothingCame also ends
  // there and simply starts another round.
  for (KeyCode key = kNothingCame; key != kEsc;) {
    key = e.GetKey();
    switch (key) {
      case kScanUp:
      case kMouseUp:
        e.Move(-1);
        break;
      case kScanDown:
      case kMouseDown:
        e.Move(+1);
        break;
      case kScanF10:
      case kHelpKey:
        e.Help();
        break;
      case kScanF3:
      case kDosShellKey:
        e.DosShell();
        break;
      case kInertZone:
        WaitMouseRelease(e.ui);
        e.Markers(false);
        e.con().Delay(50);
        break;
      case kEnter:
        e.Edit();
        break;
      default:
        break;
    }
  }

  e.Unlit();
  // Stripping comes before the question, so a save does not write the padding to the settings
  // file.
  app::StripSpaces(app);
  if (e.edited) e.AskToSave();
  if (e.ui.MouseInUse) MouseSetPos(e.ui, kPointerHome);
}

void InstallDefaultsEditorScreens(app::MenuScreens& screens) { screens.editDefaults = EditDefaults; }

}  // namespace defaults_editor
