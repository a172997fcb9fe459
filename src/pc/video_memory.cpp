/*
 * Keeps each cell as a character byte and an attribute byte, and bumps generation with each
 * change. Bad arguments raise no error: an unknown mode becomes 3, a position off the screen is
 * ignored.
 */
#include "pc/video_memory.h"

namespace pc {

void VideoMemory::SetMode(int newMode) {
  mode = newMode == 7 ? 7 : 3;
  for (int i = 0; i < kScreenCells; ++i) {
    bytes[i * 2] = ' ';
    bytes[i * 2 + 1] = 0x07;
  }
  cursorCol = cursorRow = 0;
  if (mode == 7) {
    cursorStart = 12;
    cursorEnd = 13;
  } else {
    cursorStart = 6;
    cursorEnd = 7;
  }
  ++generation;
}

void VideoMemory::SetCursorShape(uint8_t start, uint8_t end) {
  cursorStart = start;
  cursorEnd = end;
  ++generation;
}

void VideoMemory::SetCursorPos(int col, int row) {
  if (col < 0 || col >= kScreenCols || row < 0 || row >= kScreenRows) return;
  cursorCol = col;
  cursorRow = row;
  ++generation;
}

uint16_t VideoMemory::ReadCharAttr() const {
  return static_cast<uint16_t>(Char(cursorCol, cursorRow) | (Attr(cursorCol, cursorRow) << 8));
}

void VideoMemory::WriteCharAttr(uint8_t ch, uint8_t attr, int count) {
  // The BIOS writes from the cursor on without moving it, wrapping row by row.
  int cell = cursorRow * kScreenCols + cursorCol;
  // With the cursor at column 78 of row 24 the cell is 1998, so a count of 5 writes two cells and
  // stops.
  for (int i = 0; i < count && cell < kScreenCells; ++i, ++cell) {
    bytes[cell * 2] = ch;
    bytes[cell * 2 + 1] = attr;
  }
  ++generation;
}

}  // namespace pc
