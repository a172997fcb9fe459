/*
 * Turns the host's cell reports into what a program polls for: position, buttons, releases and
 * motion. HostReport gathers the button and motion state, and the queries clear the latch or
 * counter they hand out.
 */
#include "pc/mouse_driver.h"

#include <algorithm>

#include "pc/video_memory.h"

namespace pc {

bool MouseDriver::Reset() {
  if (!present_) return false;
  showCounter_ = -1;
  x_ = 320;
  y_ = 96;
  releases_ = {};
  pressLatch_ = {};
  mickeyX_ = mickeyY_ = 0;
  return true;
}

void MouseDriver::Show() {
  if (showCounter_ < 0) ++showCounter_;
}

void MouseDriver::Hide() { --showCounter_; }

void MouseDriver::SetPos(int x, int y) {
  // An x of 643 clamps to 639, and 639 / 8 * 8 gives 632, the left pixel of the last cell.
  x_ = std::clamp(x, 0, kScreenCols * 8 - 1) / 8 * 8;
  y_ = std::clamp(y, 0, kScreenRows * 8 - 1) / 8 * 8;
}

bool MouseDriver::ButtonDown(int button) {
  int i = button == 0 ? 0 : 1;
  bool down = (i == 0 ? left_ : right_) || pressLatch_[i];
  pressLatch_[i] = false;
  return down;
}

int MouseDriver::ReleaseCount(int button) {
  int i = button == 0 ? 0 : 1;
  int n = releases_[i];
  releases_[i] = 0;
  return n;
}

void MouseDriver::Motion(int& dx, int& dy) {
  dx = mickeyX_;
  dy = mickeyY_;
  mickeyX_ = mickeyY_ = 0;
}

void MouseDriver::HostReport(int col, int row, bool left, bool right) {
  col = std::clamp(col, 0, kScreenCols - 1);
  row = std::clamp(row, 0, kScreenRows - 1);
  // The first report has no earlier cell to measure from and just sets the base; after that, two
  // cells right add 16 mickeys.
  if (hostCol_ >= 0) {
    mickeyX_ += (col - hostCol_) * kMickeysPerCellX;
    mickeyY_ += (row - hostRow_) * kMickeysPerCellY;
  }
  // A terminal reports absolute positions and cannot be warped, so every report puts the
  // pointer back under the physical mouse, where the user sees it and clicks.
  x_ = col * 8;
  y_ = row * 8;
  hostCol_ = col;
  hostRow_ = row;
  if (!left_ && left) pressLatch_[0] = true;
  if (!right_ && right) pressLatch_[1] = true;
  if (left_ && !left) ++releases_[0];
  if (right_ && !right) ++releases_[1];
  left_ = left;
  right_ = right;
}

}  // namespace pc
