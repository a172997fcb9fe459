/*
 * Draws frames and boxes, saves and restores the screen, and shows the prompts and error messages
 * the menus share. Everything goes through the console or video memory of the Ui passed in, so
 * window, colours and cursor position carry over from one call to the next. The prompts follow one
 * pattern: write the text, sound AlertChirp, which also discards earlier input, then wait for a
 * key or button.
 */
#include "ui/toolkit.h"

#include <algorithm>
#include <string>

#include "pc/dos.h"
#include "ui/glyphs.h"
#include "ui/mouse.h"

namespace ui {

namespace {
constexpr Rect kErrorBoxFrame{25, 8, 58, 11};
// The inside is 32 columns wide, so the 30-character prompt fits on one line. The window reaches
// the frame's bottom row 11, but text goes only to rows 9 and 10.
constexpr Rect kErrorBoxInside{26, 9, 57, 11};
}  // namespace

void DrawFrame(Ui& ui, const Rect& frame) {
  pc::Console& con = ui.con();
  const auto [left, top, right, bottom] = frame;
  // Counts the columns between the corners: 25 to 58 gives 32. The floor of 0 covers frames too
  // narrow to have any.
  const int inner = std::max(0, right - left - 1);
  con.GotoXY(left, top);
  con.WriteChar(kFrameTopLeft);
  for (int i = 0; i < inner; ++i) con.WriteChar(kFrameHorizontal);
  con.WriteChar(kFrameTopRight);
  con.WriteLn();
  for (int row = top + 1; row < bottom; ++row) {
    con.GotoXY(left, row);
    con.WriteChar(kFrameVertical);
    con.GotoXY(right, row);
    con.WriteChar(kFrameVertical);
  }
  con.GotoXY(left, bottom);
  con.WriteChar(kFrameBottomLeft);
  for (int i = 0; i < inner; ++i) con.WriteChar(kFrameHorizontal);
  con.WriteChar(kFrameBottomRight);
  con.WriteLn();
}

// Slots are numbered 1 to 3, and other numbers are ignored. A save replaces what the slot held,
// and restoring leaves the slot intact, so one save can serve several restores.
void SaveScreen(Ui& ui, int slot) {
  if (slot < 1 || slot > 3) return;
  ui.store.slots[slot - 1] = ui.pc.video.bytes;
}

void RestoreScreen(Ui& ui, int slot) {
  if (slot < 1 || slot > 3) return;
  ui.pc.video.bytes = ui.store.slots[slot - 1];
  // The bytes were replaced directly rather than through a write call, so the generation is
  // advanced here.
  ++ui.pc.video.generation;
}

void SetCursor(Ui& ui, bool show) {
  pc::VideoMemory& v = ui.pc.video;
  if (ui.VideoMode == 7) {
    // Mode 7 is the monochrome text mode with taller character cells, hence the different scan
    // lines. A start value of 0x20 turns the cursor off.
    show ? v.SetCursorShape(12, 13) : v.SetCursorShape(0x20, 14);
    // In mode 7 this also resets the text attribute, so colours have to be chosen after the call.
    ui.con().SetTextAttr(ui.con().StartAttr());
  } else {
    show ? v.SetCursorShape(6, 7) : v.SetCursorShape(0x20, 8);
  }
}

void WaitMouseRelease(Ui& ui) {
  if (!ui.MouseInUse) return;
  for (int button = 0; button < 2; ++button) {
    if (!MouseButtonDown(ui, button)) continue;
    do {
      // Reads the release count until it reports 0, so that old releases are used up before the
      // button is tested again.
      while (MouseReleaseCount(ui, button) != 0) {
      }
      if (MouseButtonDown(ui, button)) ui.pc.WaitForInput();
    } while (MouseButtonDown(ui, button));
  }
}

void AlertChirp(Ui& ui) {
  pc::Console& con = ui.con();
  for (int n = 5; n >= 1; --n) {
    // The sweeps fall in pitch and their pauses shrink: n = 5 runs from 1250 to 1750 Hz and waits
    // 50 ms, n = 1 runs from 250 to 350 Hz and waits 10 ms.
    for (int i = 500; i <= 700; ++i) con.Sound(i * n / 2);
    con.Delay(10 * n);
  }
  con.NoSound();
  // Input made before or during the sound is dropped here, so it cannot answer the prompt that
  // follows.
  if (ui.MouseInUse) WaitMouseRelease(ui);
  while (con.KeyPressed()) con.ReadKey();
}

void PressAnyKey(Ui& ui, PromptKind kind) {
  pc::Console& con = ui.con();
  con.WriteLn();
  con.TextColor(Yellow);
  if (kind == PromptKind::Continue) {
    con.Write(std::string(25, ' ') + "PRESS Any Key To Continue . . .");
  } else {
    con.WriteLn();
    con.WriteLn();
    con.Write(std::string(21, ' ') + "FINISHED! -- PRESS Any Key to Continue");
  }
  AlertChirp(ui);
  con.TextColor(Cyan);
  if (ui.MouseInUse) {
    WaitMouseRelease(ui);
    WaitKeyOrButton(ui);
    if (ui.MainMenuDrawn) con.Delay(750);
    MouseSetPos(ui, kPointerHome);
  } else {
    WaitKeyOrButton(ui);
  }
}

// Leaves the box on the screen, the window on its inside and the red background in force. The
// caller has to restore the screen, as CreateZip does through ShowSpec.
void FileDiskErrorBox(Ui& ui) {
  pc::Console& con = ui.con();
  con.TextBackground(Red);
  con.Window(kErrorBoxFrame);
  con.ClrScr();
  con.TextColor(White);
  // The frame is given in screen coordinates, so the window must be the whole screen while it is
  // drawn.
  con.Window(kWholeScreen);
  DrawFrame(ui, kErrorBoxFrame);
  con.Window(kErrorBoxInside);
  con.Write(std::string(7, ' ') + "FILE/DISK Error !");
  con.WriteLn();
  con.Write(" PRESS Any Key to Continue....");
  AlertChirp(ui);
  if (ui.MouseInUse) {
    WaitMouseRelease(ui);
    WaitKeyOrButton(ui);
    // Waits until the dismissing click is released, so that the next screen does not see it.
    WaitMouseRelease(ui);
    MouseSetPos(ui, kPointerHome);
  } else {
    WaitKeyOrButton(ui);
  }
}

void ErrorLine(Ui& ui) {
  pc::Console& con = ui.con();
  con.TextColor(LightRed);
  con.WriteLn();
  con.Write(std::string(8, ' ') + std::string(kErrorLineText));
  con.WriteLn();
}

void BlinkPrompt(Ui& ui, uint8_t colour, std::string_view text) {
  pc::Console& con = ui.con();
  // Adding 128 sets the blink bit: Yellow, 14, becomes 142. The plain colour is put back after the
  // text.
  con.TextColor(colour + 128);
  con.Write(text);
  con.TextColor(colour);
}

void FlushKeyboard(Ui& ui) {
  pc::Console& con = ui.con();
  pc::KeyQueue& q = ui.pc.keys;
  do {
    con.Delay(100);
    if (q.HeadWord() != q.TailWord()) con.ReadKey();
    // Moving the head up to the tail empties the queue in one step. The loop repeats if another
    // key has arrived by the time of the test.
    q.SetHeadWord(q.TailWord());
  } while (q.HeadWord() != q.TailWord());
}

bool ChangeDir(Ui& ui, std::string_view path) {
  return ui.pc.dos.ChangeDir(path) == pc::DosError::None;
}

void ClearArea(Ui& ui, const Rect& area, int background) {
  pc::Console& con = ui.con();
  con.TextBackground(background);
  con.Window(area);
  con.ClrScr();
}

void DrawBox(Ui& ui, const Rect& box, int background, int frameColour) {
  ClearArea(ui, box, background);
  // ClearArea leaves the window on the box, where the frame's screen coordinates would land in the
  // wrong place.
  ui.con().Window(kWholeScreen);
  ui.con().TextColor(frameColour);
  DrawFrame(ui, box);
}

void WriteAt(Ui& ui, int col, int row, std::string_view text) {
  ui.con().GotoXY(col, row);
  ui.con().Write(text);
}

void WriteKeyLabel(pc::Console& con, std::string_view key, std::string_view label) {
  con.TextColor(White);
  con.Write(key);
  con.TextColor(Yellow);
  con.Write(label);
}

}  // namespace ui
