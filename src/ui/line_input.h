#pragma once
// The small line editor behind every text entry field.
#include <cstddef>
#include <string>

#include "ui/ui_state.h"

namespace ui {

enum class Echo { Plain, Asterisks };

// Reads one line of at most limit characters at the cursor, in the current window and
// colours, and returns it without the Enter. Characters taken back with Backspace stay
// behind the end of the line up to the high-water mark, and Ctrl+D (one) or Ctrl+F (all)
// bring them back.
std::string LineInput(Ui& ui, size_t limit, Echo echo = Echo::Plain);

}  // namespace ui
