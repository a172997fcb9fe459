#pragma once
// The screen toolkit's share of the run: the PC it draws on, the text mode, whether the
// mouse is used, and the three screen save slots.
#include <array>
#include <cstdint>

#include "pc/pc.h"

namespace ui {

// A slot holds the 2,000 cells and the 4 bytes after them.
using ScreenSlot = std::array<uint8_t, pc::kScreenBytes>;

struct ScreenStore {
  std::array<ScreenSlot, 3> slots{};
};

struct Ui {
  explicit Ui(pc::Pc& machine) : pc(machine) {}
  pc::Pc& pc;
  int VideoMode = 3;
  bool MouseInUse = false;
  bool MainMenuDrawn = false;
  ScreenStore store;

  pc::Console& con() { return pc.console; }
};

}  // namespace ui
