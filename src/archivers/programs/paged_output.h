#pragma once
// A listing longer than the screen, shown a screenful at a time as `more` shows it: a
// one-line prompt after each full screen, any key for the next, Esc to end. Written
// straight through when stdout or stdin is not a terminal.
#include <string_view>

namespace archivers {

// The terminal rows a line of text takes on a screen `columns` wide.
int RowsOfLine(std::string_view line, int columns);

void ShowPaged(std::string_view text);

}  // namespace archivers
