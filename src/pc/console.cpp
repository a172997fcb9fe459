/*
 * Turns window-relative text output into writes to video memory and hands out keystrokes one byte
 * at a time. Write sends its characters through WriteChar, which stores them with the current
 * attribute, moves the cursor and calls LineFeed when a row is full. The cursor is kept in video
 * memory, not here, so its position is shared with whatever else moves it. Window bounds are held
 * zero-based, while callers count from 1.
 */
#include "pc/console.h"

#include "pc/pc.h"

namespace pc {

void Console::Init() {
  VideoMemory& v = pc_.video;
  left_ = top_ = 0;
  right_ = kScreenCols - 1;
  bottom_ = kScreenRows - 1;
  attr_ = startAttr_ = v.Attr(v.cursorCol, v.cursorRow);
}

void Console::Window(const Rect& area) {
  const int left = area.left - 1, top = area.top - 1, right = area.right - 1,
            bottom = area.bottom - 1;
  // The whole rectangle is checked before a bound changes, so a bad one leaves the old window and
  // cursor as they were.
  if (left < 0 || top < 0 || right >= kScreenCols || bottom >= kScreenRows || left > right ||
      top > bottom)
    return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  GotoXY(1, 1);
}

void Console::GotoXY(int x, int y) {
  int col = left_ + x - 1;
  int row = top_ + y - 1;
  if (x < 1 || y < 1 || col > right_ || row > bottom_) return;
  pc_.video.SetCursorPos(col, row);
}

int Console::WhereX() const { return pc_.video.cursorCol - left_ + 1; }
int Console::WhereY() const { return pc_.video.cursorRow - top_ + 1; }

void Console::TextColor(int colour) {
  uint8_t c = static_cast<uint8_t>(colour);
  // Bit 7 of the attribute is blink: colour 20 (14h) becomes 84h, colour 4 blinking. A colour up
  // to 15 clears the bit.
  if (c > 15) c = static_cast<uint8_t>((c & 0x0F) | 0x80);
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | c);
}

void Console::TextBackground(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

// The column is kept. On the bottom row the text moves instead of the cursor, and rows are copied
// from the top down so that none is overwritten before it is read.
void Console::LineFeed() {
  VideoMemory& v = pc_.video;
  if (v.cursorRow < bottom_) {
    v.SetCursorPos(v.cursorCol, v.cursorRow + 1);
    return;
  }
  // Scroll the window up one row and blank its last row in the current attribute.
  for (int row = top_; row < bottom_; ++row)
    for (int col = left_; col <= right_; ++col)
      v.Put(col, row, v.Char(col, row + 1), v.Attr(col, row + 1));
  for (int col = left_; col <= right_; ++col) v.Put(col, bottom_, ' ', attr_);
}

void Console::WriteChar(uint8_t ch) {
  VideoMemory& v = pc_.video;
  switch (ch) {
    case 7:
      pc_.sound.Bell();
      return;
    case 8:
      if (v.cursorCol > left_) v.SetCursorPos(v.cursorCol - 1, v.cursorRow);
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      v.SetCursorPos(left_, v.cursorRow);
      return;
    default:
      break;
  }
  v.Put(v.cursorCol, v.cursorRow, ch, attr_);
  // The wrap comes as soon as the right column is filled: 76 characters from column 1 of a
  // 76-column window and then WriteLn move down two rows, and filling the bottom right cell
  // scrolls.
  if (v.cursorCol < right_) {
    v.SetCursorPos(v.cursorCol + 1, v.cursorRow);
  } else {
    v.SetCursorPos(left_, v.cursorRow);
    LineFeed();
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
  pc_.PresentIfDue();
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  WriteChar(13);
  WriteChar(10);
}

void Console::ClrScr() {
  VideoMemory& v = pc_.video;
  for (int row = top_; row <= bottom_; ++row)
    for (int col = left_; col <= right_; ++col) v.Put(col, row, ' ', attr_);
  v.SetCursorPos(left_, top_);
  pc_.PresentIfDue();
}

void Console::ClrEol() {
  VideoMemory& v = pc_.video;
  for (int col = v.cursorCol; col <= right_; ++col) v.Put(col, v.cursorRow, ' ', attr_);
}

void Console::Delay(int ms) { pc_.Delay(ms); }
void Console::Sound(int hz) { pc_.SpeakerOn(hz); }
void Console::NoSound() { pc_.SpeakerOff(); }

bool Console::KeyPressed() {
  // A scan code still owed counts as a key, so a caller that polls before reading also gets the
  // second half.
  if (pending_) return true;
  pc_.PollInput();
  return !pc_.keys.Empty();
}

uint8_t Console::ReadKey() {
  if (pending_) {
    uint8_t s = *pending_;
    pending_.reset();
    return s;
  }
  pc_.PollInput();
  while (pc_.keys.Empty()) pc_.WaitForInput();
  KeyStroke k = *pc_.keys.Pop();
  pc_.DeliverWaitingInput();
  // F4 has no character, so this call returns 0 and the next one returns the scan code ahead of
  // newer keys.
  if (k.ch == 0) pending_ = k.scan;
  return k.ch;
}

void Console::TextMode(int mode) {
  pc_.video.SetMode(mode);
  left_ = top_ = 0;
  right_ = kScreenCols - 1;
  bottom_ = kScreenRows - 1;
  attr_ = 0x07;
}

int Console::LastMode() const { return pc_.video.mode; }

}  // namespace pc
