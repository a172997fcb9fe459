/*
 * Turns readings of vertical mouse motion into single steps of the bar.
 */
#include "defaults_editor/mouse_motion.h"

namespace defaults_editor {

ui::KeyCode AddMotion(MotionSums& sums, int dy) {
  if (dy > 0) {
    sums.down += dy;
    sums.up = 0;
    // Readings of 6 and 4 make 10 and give nothing; one more mickey gives kMouseDown and clears
    // the sum.
    if (sums.down > kMotionStep) {
      sums.down = 0;
      return ui::kMouseDown;
    }
  } else if (dy < 0) {
    sums.up += dy;
    sums.down = 0;
    if (sums.up < -kMotionStep) {
      sums.up = 0;
      return ui::kMouseUp;
    }
  }
  return ui::kNothingCame;
}

}  // namespace defaults_editor
