#pragma once
// A DOS mouse driver in 80 x 25 text mode: a 640 x 200 pixel grid, 8 pixels per cell,
// motion counted in mickeys (8 per cell across, 16 per cell down).
#include <array>
#include <cstdint>

namespace pc {

inline constexpr int kMickeysPerCellX = 8;
inline constexpr int kMickeysPerCellY = 16;

class MouseDriver {
 public:
  explicit MouseDriver(bool hardwarePresent = false) : present_(hardwarePresent) {}

  void SetHardwarePresent(bool present) { present_ = present; }
  bool HardwarePresent() const { return present_; }

  // Function 0: true when a driver is installed; resets pointer, visibility and counters.
  bool Reset();
  // Functions 1 and 2: the driver's show counter; the pointer shows when it reaches 0.
  void Show();
  void Hide();
  bool PointerVisible() const { return present_ && showCounter_ >= 0; }
  // Function 3. A press is reported at least once even when the host delivered its release
  // in the same batch, so no click is lost between two queries.
  bool ButtonDown(int button);
  int X() const { return x_; }
  int Y() const { return y_; }
  // Function 4: positions snap to the cell grid.
  void SetPos(int x, int y);
  // Function 6: releases of the button since the last call for it; clears the count.
  int ReleaseCount(int button);
  // Function 0Bh: motion since the last call, in mickeys; clears the counters.
  void Motion(int& dx, int& dy);

  // The host's report of the physical mouse: its cell and its buttons.
  void HostReport(int col, int row, bool left, bool right);

 private:
  bool present_;
  int showCounter_ = -1;
  int x_ = 320, y_ = 96;
  bool left_ = false, right_ = false;
  std::array<bool, 2> pressLatch_{};
  std::array<int, 2> releases_{};
  int mickeyX_ = 0, mickeyY_ = 0;
  int hostCol_ = -1, hostRow_ = -1;  // last physical position; -1 before the first report
};

}  // namespace pc
