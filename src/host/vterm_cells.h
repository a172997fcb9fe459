#pragma once
// PC screen cells in and out of a libvterm screen: the PC screen is loaded into the
// terminal before a child runs, so that its scrolling moves what was there, and the cells
// the child changed are read back as CP437 codes and PC attributes.
#include <vterm.h>

#include <cstdint>
#include <string>

#include "pc/video_memory.h"

namespace host {

// Terminal input that draws the PC screen and puts the cursor at the BIOS cursor.
std::string PcScreenAsTerminalInput(const pc::VideoMemory& video);

// The PC attribute of a terminal cell; default colours are those of defaultAttr.
uint8_t PcAttrOf(const VTermScreenCell& cell, const VTermState* state, uint8_t defaultAttr);

// The CP437 code that shows a terminal cell's character ('?' when CP437 has none).
uint8_t PcCharOf(const VTermScreenCell& cell);
uint8_t PcCharOf(char32_t c);

}  // namespace host
