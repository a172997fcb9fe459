/*
 * Stands in for running real programs: a run is logged, the next scripted child is taken from the
 * queue, and its output goes into video memory at the cursor.
 */
#include "support/virtual_children.h"

namespace vpc {

void TeletypeWrite(pc::VideoMemory& v, uint8_t attr, const std::string& text) {
  int col = v.cursorCol, row = v.cursorRow;
  auto lineFeed = [&] {
    if (row < pc::kScreenRows - 1) {
      ++row;
      return;
    }
    // Copying from the top down reads each row before it is overwritten.
    for (int r = 0; r < pc::kScreenRows - 1; ++r)
      for (int c = 0; c < pc::kScreenCols; ++c) v.Put(c, r, v.Char(c, r + 1), v.Attr(c, r + 1));
    for (int c = 0; c < pc::kScreenCols; ++c) v.Put(c, row, ' ', attr);
  };
  for (char ch : text) {
    switch (ch) {
      case '\r': col = 0; break;
      case '\n': lineFeed(); break;
      case '\b': if (col > 0) --col; break;
      case '\a': break;
      default:
        v.Put(col, row, static_cast<uint8_t>(ch), attr);
        // The wrap comes at once: a character in the last column leaves the cursor at column 0 of
        // the next line.
        if (++col == pc::kScreenCols) {
          col = 0;
          lineFeed();
        }
    }
  }
  v.SetCursorPos(col, row);
}

bool VirtualChildren::Run(const pc::ChildRun& run, pc::VideoMemory& video, uint8_t attr, int& exitCode) {
  runs.push_back(run);
  ScriptedChild c;
  // With the script empty the default child runs: it starts, prints nothing and exits with 0.
  if (!script_.empty()) {
    c = script_.front();
    script_.pop_front();
  }
  if (!c.starts) return false;
  TeletypeWrite(video, attr, c.output);
  exitCode = c.exitCode;
  return true;
}

std::string VirtualChildren::ShippedProgram(std::string_view fileName) {
  auto it = shipped.find(fileName);
  return it == shipped.end() ? std::string() : it->second;
}

}  // namespace vpc
