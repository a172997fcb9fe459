#pragma once
// Text screen memory of an 80 x 25 adapter and the video BIOS services on it.
#include <array>
#include <cstdint>

namespace pc {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenCols * kScreenRows;
// The 2,000 cells plus the 4 bytes of screen memory after the last cell.
inline constexpr int kScreenBytes = kScreenCells * 2 + 4;

struct VideoMemory {
  std::array<uint8_t, kScreenBytes> bytes{};
  int mode = 3;  // 3 colour, 7 monochrome
  // BIOS cursor, zero-based.
  int cursorCol = 0;
  int cursorRow = 0;
  // Cursor shape scan lines; bit 5 of the start line hides the cursor.
  uint8_t cursorStart = 6;
  uint8_t cursorEnd = 7;
  // Bumped on every change, so a view can skip unchanged frames cheaply.
  uint64_t generation = 0;

  uint8_t Char(int col, int row) const { return bytes[Offset(col, row)]; }
  uint8_t Attr(int col, int row) const { return bytes[Offset(col, row) + 1]; }
  void Put(int col, int row, uint8_t ch, uint8_t attr) {
    bytes[Offset(col, row)] = ch;
    bytes[Offset(col, row) + 1] = attr;
    ++generation;
  }
  static int Offset(int col, int row) { return (row * kScreenCols + col) * 2; }
  bool CursorVisible() const { return (cursorStart & 0x20) == 0 && cursorStart <= cursorEnd; }

  // Mode set: clears the screen to light grey on black and homes the cursor.
  void SetMode(int newMode);

  // INT 10h services 01h, 02h, 08h and 09h (page 0).
  void SetCursorShape(uint8_t start, uint8_t end);
  void SetCursorPos(int col, int row);
  uint16_t ReadCharAttr() const;  // attribute in the high byte
  void WriteCharAttr(uint8_t ch, uint8_t attr, int count);
};

}  // namespace pc
