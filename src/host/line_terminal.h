#pragma once
// The terminal of a program that writes lines to it: its size, and one key read with the
// echo and the line editing off only while it is waited for.
#include <string_view>

namespace host {

struct TerminalKey {
  int byte = -1;          // the key's first byte; -1 at the end of the input or on an error
  bool sequence = false;  // an ESC with more bytes straight behind it (an arrow, a function key)
};

// Writes `prompt` to outFd once the modes are changed, so a key typed at once is not held
// back, then waits for a key on inFd; the modes are put back before it returns.
TerminalKey ReadTerminalKey(int inFd, int outFd, std::string_view prompt);

// The size the terminal `fd` gives itself, 0 where it says none; false when fd is no terminal.
bool TerminalSize(int fd, int& columns, int& rows);

}  // namespace host
