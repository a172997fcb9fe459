#pragma once
// The check of a frame drawn by ui::DrawFrame on the virtual PC's screen.
#include "pc/rect.h"
#include "support/virtual_pc.h"

namespace vpc {

// Expects the frame's four corners, and its two side bars on the middle row when it has one,
// in the frame glyphs; a failure names the cell. Colours are left to the caller, which knows
// which of them matter.
void ExpectFrame(const VirtualPc& v, const pc::Rect& frame);

}  // namespace vpc
