#pragma once
// Code page 437 character codes the screens draw with.
#include <cstdint>

namespace ui {

// The double-line frame of DrawFrame: double top and bottom edges, single sides.
inline constexpr uint8_t kFrameTopLeft = 213;      // ╒
inline constexpr uint8_t kFrameTopRight = 184;     // ╕
inline constexpr uint8_t kFrameBottomLeft = 212;   // ╘
inline constexpr uint8_t kFrameBottomRight = 190;  // ╛
inline constexpr uint8_t kFrameHorizontal = 205;   // ═
inline constexpr uint8_t kFrameVertical = 179;     // │

// The file picker's scroll bar.
inline constexpr uint8_t kScrollUpArrow = 24;    // ↑
inline constexpr uint8_t kScrollDownArrow = 25;  // ↓
inline constexpr uint8_t kScrollTrack = 177;     // ▒
inline constexpr uint8_t kScrollThumb = 219;     // █

// Written, not drawn: the console rings the bell for it.
inline constexpr uint8_t kBell = 7;

}  // namespace ui
