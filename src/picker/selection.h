#pragma once
// The names marked in the file picker, shared with the workflows that act on them.
#include <array>
#include <string>

namespace picker {

inline constexpr int kSelectionSlots = 256;  // numbered from 1
inline constexpr int kMarkableSlots = 255;

struct Selection {
  // SelectedNames[1..256]; [0] is unused. Kept compact, in marking order, unpadded.
  std::array<std::string, kSelectionSlots + 1> SelectedNames;
  int SelectedCount = 0;
};

// The chosen name when nothing was chosen: one character, byte 255.
inline const std::string NoChoice(1, '\xFF');

}  // namespace picker
