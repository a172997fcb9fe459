#pragma once
// The comment that a stamping run writes into every archive it touches.
#include <array>
#include <cstdint>

namespace comments {

inline constexpr int kCommentMax = 2048;

struct StampComment {
  std::array<uint8_t, kCommentMax> Text{};
  int16_t Length = 0;  // 0..2048
  uint8_t LengthLow = 0;
  uint8_t LengthHigh = 0;
  // The comment file could not be opened, or holds what would break the archive.
  bool Unusable = false;
};

}  // namespace comments
