#pragma once
// The editor's mouse motion sums: moving the mouse far enough down or up moves the bar.
#include "ui/key_codes.h"

namespace defaults_editor {

// Mickeys past which the summed motion moves the bar one row.
inline constexpr int kMotionStep = 10;

struct MotionSums {
  int down = 0;
  int up = 0;  // negative
};

// Adds one reading of the vertical motion counter; gives the Down or Up pseudo-key when
// a sum passes the step, else kNothingCame. Motion the other way starts a sum again.
ui::KeyCode AddMotion(MotionSums& sums, int dy);

}  // namespace defaults_editor
