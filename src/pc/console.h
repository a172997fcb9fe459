#pragma once
// The text console every screen writes through: a window, a text attribute, a cursor
// relative to the window, writes that wrap and scroll, and keyboard reads with the
// pending scan code of an extended key.
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/rect.h"

namespace pc {

class Pc;

class Console {
 public:
  explicit Console(Pc& pc) : pc_(pc) {}

  // An invalid rectangle is ignored. Homes the cursor.
  void Window(const Rect& area);
  void GotoXY(int x, int y);  // relative to the window; outside it is ignored
  int WhereX() const;
  int WhereY() const;

  // A colour above 15 blinks in the colour of its low four bits.
  void TextColor(int colour);
  // Backgrounds are taken modulo 8.
  void TextBackground(int colour);
  uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(uint8_t attr) { attr_ = attr; }
  // The attribute found at the cursor when the console started.
  uint8_t StartAttr() const { return startAttr_; }

  // 7 rings, 8 backs up, 10 feeds a line, 13 returns; every other code is a glyph.
  void WriteChar(uint8_t ch);
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  void ClrScr();
  void ClrEol();

  void Delay(int ms);
  void Sound(int hz);
  void NoSound();

  bool KeyPressed();
  uint8_t ReadKey();  // 0 for an extended key; the next call returns its scan code

  // Sets the text mode, which clears the screen and resets window and attribute.
  void TextMode(int mode);
  int LastMode() const;

  // Called once when the console starts: window = screen, colours from the cursor cell.
  void Init();

  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

 private:
  void LineFeed();
  Pc& pc_;
  // Window bounds on the screen, zero-based and inclusive.
  int left_ = 0, top_ = 0, right_ = 79, bottom_ = 24;
  uint8_t attr_ = 0x07;
  uint8_t startAttr_ = 0x07;
  std::optional<uint8_t> pending_;  // scan code of an extended key read but not yet returned
};

}  // namespace pc
