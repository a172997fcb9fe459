/*
 * Compares chosen cells of the virtual screen with the frame glyphs, going through one table of
 * positions; EXPECT_EQ lets the remaining cells be checked after a mismatch.
 */
#include "support/expect_frame.h"

#include <gtest/gtest.h>

#include "ui/glyphs.h"

namespace vpc {

void ExpectFrame(const VirtualPc& v, const pc::Rect& f) {
  struct Cell {
    int col, row;
    uint8_t glyph;
  };
  const int middle = (f.top + f.bottom) / 2;
  // With top 5 and bottom 6, middle comes to 5, the top row, where the corners are; the side bars
  // are therefore skipped unless a row lies between.
  const bool hasSides = f.bottom - f.top > 1;
  const Cell cells[] = {
      {f.left, f.top, ui::kFrameTopLeft},       {f.right, f.top, ui::kFrameTopRight},
      {f.left, f.bottom, ui::kFrameBottomLeft}, {f.right, f.bottom, ui::kFrameBottomRight},
      {f.left, middle, ui::kFrameVertical},     {f.right, middle, ui::kFrameVertical},
  };
  for (const Cell& c : cells) {
    if (c.glyph == ui::kFrameVertical && !hasSides) continue;
    EXPECT_EQ(v.Char(c.col, c.row), c.glyph)
        << "frame cell at column " << c.col << ", row " << c.row;
  }
}

}  // namespace vpc
