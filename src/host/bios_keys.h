#pragma once
// What a PC keyboard BIOS puts in its queue for a key: (character, scan code) pairs of a
// US layout, as INT 16h function 0 returns them.
#include <cstdint>
#include <optional>

#include "pc/host_ports.h"

namespace host {

// Modifiers held with a key, as terminals report them.
struct KeyMods {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta); meta counts as Alt.
KeyMods ModsFromParam(int param);

// A byte typed on its own: printable ASCII, Ctrl+letter and the other control keys.
std::optional<pc::InputEvent> AsciiKey(uint8_t byte);

// Alt held with a typed ASCII byte: letters, digits, '-', '=' and Backspace have BIOS
// codes; other keys give nothing.
std::optional<pc::InputEvent> AltKey(uint8_t byte);

// Keys that have no character: the cursor and page block and the function keys.
enum class NamedKey : uint8_t {
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  BackTab,
};

std::optional<pc::InputEvent> NamedKeyEvent(NamedKey key, KeyMods mods);

}  // namespace host
