/*
 * Runs a child's output through a libvterm terminal and keeps the result as PC characters and
 * attributes. Feed hands the bytes to libvterm, which calls back into PutGlyph, ScrollRect,
 * MoveRect, Blank, SetPenAttr and SetTermProp; the drawing ones change the cells of the grid in
 * use and mark rows in rowDirty_. CopyOut then brings the marked rows and the cursor to the video
 * memory. The constructor starts from the PC screen as it stands, and EndOfOutput must follow the
 * last Feed so that bytes held back are not lost.
 */
#include "host/child_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/vterm_cells.h"

namespace host {

namespace {

// libvterm hands back the this pointer given with the callbacks, so the object must stay at one
// address while vt_ lives.
ChildScreen* Self(void* user) { return static_cast<ChildScreen*>(user); }

VTermRect Clipped(VTermRect r) {
  return VTermRect{std::max(r.start_row, 0), std::min(r.end_row, pc::kScreenRows), std::max(r.start_col, 0),
                   std::min(r.end_col, pc::kScreenCols)};
}

}  // namespace

ChildScreen::ChildScreen(pc::VideoMemory& video, uint8_t attr) : video_(video), attr_(attr) {
  for (Grid& g : grids_)
    for (int row = 0; row < pc::kScreenRows; ++row) g.order[row] = row;
  vt_ = vterm_new(pc::kScreenRows, pc::kScreenCols);
  vterm_set_utf8(vt_, 1);
  state_ = vterm_obtain_state(vt_);
  vterm_state_get_default_colors(state_, &fg_, &bg_);
  // Needed before the reset below, whose erase already fills cells with these attributes.
  PenChanged();
  callbacks_.putglyph = [](VTermGlyphInfo* info, VTermPos pos, void* user) { return Self(user)->PutGlyph(*info, pos); };
  callbacks_.movecursor = [](VTermPos, VTermPos, int, void* user) {
    Self(user)->changed_ = true;
    return 1;
  };
  callbacks_.scrollrect = [](VTermRect r, int down, int right, void* user) {
    return Self(user)->ScrollRect(r, down, right);
  };
  callbacks_.moverect = [](VTermRect dest, VTermRect src, void* user) { return Self(user)->MoveRect(dest, src); };
  callbacks_.erase = [](VTermRect r, int selective, void* user) {
    Self(user)->Blank(r, selective != 0);
    return 1;
  };
  callbacks_.setpenattr = [](VTermAttr a, VTermValue* v, void* user) { return Self(user)->SetPenAttr(a, *v); };
  callbacks_.settermprop = [](VTermProp p, VTermValue* v, void* user) { return Self(user)->SetTermProp(p, *v); };
  vterm_state_set_callbacks(state_, &callbacks_, this);
  vterm_state_reset(state_, 1);
  std::string load = PcScreenAsTerminalInput(video);
  vterm_input_write(vt_, load.data(), load.size());
  // The load only repeated what the video memory shows, so nothing needs copying out yet.
  rowDirty_.fill(false);
  changed_ = false;
}

ChildScreen::~ChildScreen() { vterm_free(vt_); }

void ChildScreen::Feed(const char* data, size_t n) {
  std::string_view out = spelling_.Rewrite(std::string_view(data, n));
  vterm_input_write(vt_, out.data(), out.size());
}

void ChildScreen::EndOfOutput() {
  std::string rest = spelling_.Flush();
  vterm_input_write(vt_, rest.data(), rest.size());
}

std::string ChildScreen::Replies() {
  // Answers libvterm has queued for the child, such as a cursor position report, are taken out
  // until none is left.
  std::string out;
  char buf[256];
  size_t n;
  while ((n = vterm_output_read(vt_, buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

void ChildScreen::CopyOut() {
  // A cell holds two attributes, the second for a screen in reverse mode, so that mode switches by
  // copying the rows again without touching the cells.
  const int shown = reverseScreen_ ? 1 : 0;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    if (!rowDirty_[row]) continue;
    const Row& cells = grid().rows[grid().order[row]];
    for (int col = 0; col < pc::kScreenCols; ++col) video_.Put(col, row, cells[col].ch, cells[col].attr[shown]);
  }
  rowDirty_.fill(false);
  VTermPos cursor{};
  vterm_state_get_cursorpos(state_, &cursor);
  video_.SetCursorPos(std::min(cursor.col, pc::kScreenCols - 1), cursor.row);
  changed_ = false;
}

// The PC attributes follow the pen, so that a glyph or an erase costs no colour lookup.
// An erase takes the pen's colours alone, as a terminal does.
void ChildScreen::PenChanged() {
  VTermScreenCell cell{};
  cell.fg = fg_;
  cell.bg = bg_;
  eraseAttr_[0] = PcAttrOf(cell, state_, attr_);
  cell.attrs.reverse = 1;
  eraseAttr_[1] = PcAttrOf(cell, state_, attr_);
  cell.attrs.bold = bold_;
  cell.attrs.blink = blink_;
  cell.attrs.reverse = reverse_;
  glyphAttr_[0] = PcAttrOf(cell, state_, attr_);
  // A reversed glyph on a reversed screen comes out normal: with reverse_ set, entry 0 is swapped
  // and entry 1 is not.
  cell.attrs.reverse = !reverse_;
  glyphAttr_[1] = PcAttrOf(cell, state_, attr_);
}

void ChildScreen::MarkRows(int top, int bottom) {
  for (int row = std::max(top, 0); row < std::min(bottom, pc::kScreenRows); ++row) rowDirty_[row] = true;
  changed_ = true;
}

void ChildScreen::Blank(VTermRect r, bool selective) {
  r = Clipped(r);
  const Cell blank{' ', {eraseAttr_[0], eraseAttr_[1]}, false};
  // The memcpy below copies a cell as one 32-bit word, which works only while Cell is exactly four
  // bytes.
  static_assert(sizeof(Cell) == sizeof(uint32_t));
  uint32_t word;
  std::memcpy(&word, &blank, sizeof word);
  for (int row = r.start_row; row < r.end_row; ++row) {
    Row& cells = grid().rows[grid().order[row]];
    if (!selective) {
      // As whole words: a row is blanked for every line that scrolls the screen.
      for (int col = r.start_col; col < r.end_col; ++col) std::memcpy(&cells[col], &word, sizeof word);
      continue;
    }
    for (int col = r.start_col; col < r.end_col; ++col)
      if (!cells[col].protectedCell) cells[col] = blank;
  }
  MarkRows(r.start_row, r.end_row);
}

int ChildScreen::PutGlyph(const VTermGlyphInfo& info, VTermPos pos) {
  if (pos.row < 0 || pos.row >= pc::kScreenRows || pos.col < 0 || pos.col >= pc::kScreenCols) return 1;
  // Only the first code of the glyph counts, so combining marks that follow it are not shown.
  Cell glyph{PcCharOf(static_cast<char32_t>(info.chars[0])), {glyphAttr_[0], glyphAttr_[1]}, info.protected_cell != 0};
  At(pos.row, pos.col) = glyph;
  // The second half of a wide glyph: the PC shows the one code, then a blank.
  glyph.ch = ' ';
  // A glyph of width 2 at column 10 fills 10 with its code and 11 with a blank; at the last column
  // the second half is cut off.
  for (int col = pos.col + 1; col < std::min(pos.col + info.width, pc::kScreenCols); ++col) At(pos.row, col) = glyph;
  rowDirty_[pos.row] = true;
  changed_ = true;
  return 1;
}

// Whole rows scroll by moving row numbers; anything narrower is left to libvterm, which
// then moves the cells through MoveRect and clears what was uncovered through erase.
int ChildScreen::ScrollRect(VTermRect r, int downward, int rightward) {
  r = Clipped(r);
  if (rightward != 0 || r.start_col != 0 || r.end_col != pc::kScreenCols) return 0;
  const int height = r.end_row - r.start_row;
  if (height <= 0 || downward == 0) return 1;
  if (std::abs(downward) >= height) {
    Blank(r, false);
    return 1;
  }
  auto first = grid().order.begin() + r.start_row, last = grid().order.begin() + r.end_row;
  if (downward > 0) {
    // With order 0 1 2 3 and downward 1 this gives 1 2 3 0: the old top row is reused at the
    // bottom and has to be blanked there. In the other branch, downward -1 gives 3 0 1 2 and the
    // top row is blanked.
    std::rotate(first, first + downward, last);
    Blank(VTermRect{r.end_row - downward, r.end_row, 0, pc::kScreenCols}, false);
  } else {
    std::rotate(first, last + downward, last);
    Blank(VTermRect{r.start_row, r.start_row - downward, 0, pc::kScreenCols}, false);
  }
  MarkRows(r.start_row, r.end_row);
  return 1;
}

int ChildScreen::MoveRect(VTermRect dest, VTermRect src) {
  // The cells pass through a copy because dest and src may overlap. Both must be the same size and
  // lie on the screen, as neither is clipped here.
  std::vector<Cell> moved;
  for (int row = src.start_row; row < src.end_row; ++row)
    for (int col = src.start_col; col < src.end_col; ++col) moved.push_back(At(row, col));
  size_t i = 0;
  for (int row = dest.start_row; row < dest.end_row; ++row)
    for (int col = dest.start_col; col < dest.end_col; ++col) At(row, col) = moved[i++];
  MarkRows(dest.start_row, dest.end_row);
  return 1;
}

int ChildScreen::SetPenAttr(VTermAttr attr, const VTermValue& val) {
  switch (attr) {
    case VTERM_ATTR_BOLD: bold_ = val.boolean != 0; break;
    case VTERM_ATTR_BLINK: blink_ = val.boolean != 0; break;
    case VTERM_ATTR_REVERSE: reverse_ = val.boolean != 0; break;
    case VTERM_ATTR_FOREGROUND: fg_ = val.color; break;
    case VTERM_ATTR_BACKGROUND: bg_ = val.color; break;
    default: return 1;
  }
  PenChanged();
  return 1;
}

int ChildScreen::SetTermProp(VTermProp prop, const VTermValue& val) {
  if (prop == VTERM_PROP_ALTSCREEN) {
    bool on = val.boolean != 0;
    // A repeated switch must not blank what the program has already drawn.
    if (on == alternate_) return 1;
    // Changed before the blanking, so that it clears the alternate screen and leaves the other one
    // whole.
    alternate_ = on;
    // Full-screen programs draw on the alternate screen, which starts blank; leaving it
    // brings back the PC screen as it was, as an xterm does.
    if (on) Blank(VTermRect{0, pc::kScreenRows, 0, pc::kScreenCols}, false);
    MarkRows(0, pc::kScreenRows);
  } else if (prop == VTERM_PROP_REVERSE) {
    reverseScreen_ = val.boolean != 0;
    MarkRows(0, pc::kScreenRows);
  }
  return 1;
}

}  // namespace host
