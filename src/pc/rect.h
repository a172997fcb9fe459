#pragma once
// A rectangle of the text screen in screen coordinates from 1, both corners inclusive.

namespace pc {

struct Rect {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
};

inline constexpr Rect kWholeScreen{1, 1, 80, 25};

}  // namespace pc
