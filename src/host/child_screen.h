#pragma once
// The terminal a child runs on. libvterm parses the child's output and reports, at its state
// layer, the glyphs, erases and scrolls; the cells are kept here as PC cells in rows reached
// through a row index. libvterm's own screen moves every cell of the scrolled region for each
// line of output, which a child writing fast pays for at every line; here a scroll only
// rotates row numbers, and the rows that changed reach the PC screen once per show.
#include <vterm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/alt_screen_spelling.h"
#include "pc/video_memory.h"

namespace host {

class ChildScreen {
 public:
  // Starts from the PC screen as it is, cursor included; default colours are those of attr.
  ChildScreen(pc::VideoMemory& video, uint8_t attr);
  ~ChildScreen();
  ChildScreen(const ChildScreen&) = delete;
  ChildScreen& operator=(const ChildScreen&) = delete;

  void Feed(const char* data, size_t n);
  // The output has ended: what was held back in case it began a switch is text.
  void EndOfOutput();
  // What the terminal answers the child (cursor position reports and the like).
  std::string Replies();
  bool Changed() const { return changed_; }
  // Copies the changed rows and the cursor into video memory.
  void CopyOut();

 private:
  struct Cell {
    uint8_t ch;
    uint8_t attr[2];  // as drawn, and with the whole screen reversed
    bool protectedCell;
  };
  using Row = std::array<Cell, pc::kScreenCols>;
  struct Grid {
    std::array<Row, pc::kScreenRows> rows;
    std::array<int, pc::kScreenRows> order;  // screen row -> index into rows
  };

  Cell& At(int row, int col) { return grid().rows[grid().order[row]][col]; }
  Grid& grid() { return grids_[alternate_ ? 1 : 0]; }
  void PenChanged();
  void Blank(VTermRect r, bool selective);
  void MarkRows(int top, int bottom);

  int PutGlyph(const VTermGlyphInfo& info, VTermPos pos);
  int ScrollRect(VTermRect r, int downward, int rightward);
  int MoveRect(VTermRect dest, VTermRect src);
  int SetPenAttr(VTermAttr attr, const VTermValue& val);
  int SetTermProp(VTermProp prop, const VTermValue& val);

  pc::VideoMemory& video_;
  uint8_t attr_;
  VTerm* vt_ = nullptr;
  VTermState* state_ = nullptr;
  VTermStateCallbacks callbacks_{};
  AltScreenSpelling spelling_;
  std::array<Grid, 2> grids_{};
  bool alternate_ = false;
  bool reverseScreen_ = false;
  // The pen: its colours and attributes, and the PC attributes of a glyph and of an erase.
  VTermColor fg_{}, bg_{};
  bool bold_ = false, blink_ = false, reverse_ = false;
  uint8_t glyphAttr_[2] = {0x07, 0x70}, eraseAttr_[2] = {0x07, 0x70};
  std::array<bool, pc::kScreenRows> rowDirty_{};
  bool changed_ = false;
};

}  // namespace host
