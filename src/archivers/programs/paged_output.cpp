#include "archivers/programs/paged_output.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/fd.h"
#include "host/line_terminal.h"
#include "host/write_all.h"

namespace archivers {
namespace {

constexpr std::string_view kPrompt = "-- More -- (any key: next screen, Esc: end)";
constexpr int kEsc = 27;

void WriteAll(std::string_view text) { host::WriteAll(STDOUT_FILENO, text.data(), text.size()); }

// The prompt, then one key. A key that sends an escape sequence (an arrow, a function key)
// is not Esc, and the end of the input ends the listing.
int ReadKey(std::string_view prompt) {
  const host::TerminalKey key = host::ReadTerminalKey(STDIN_FILENO, STDOUT_FILENO, prompt);
  if (key.byte < 0) return kEsc;
  return key.sequence ? 0 : key.byte;
}

}  // namespace

int RowsOfLine(std::string_view line, int columns) {
  int width = 0;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      width += 8 - width % 8;
    } else if ((c & 0xC0) != 0x80 && c >= 0x20) {  // a character, not a continuation byte
      ++width;
    }
  }
  return std::max(1, (width + columns - 1) / columns);
}

void ShowPaged(std::string_view text) {
  int columns = 0, rows = 0;
  if (!host::IsTerminal(STDOUT_FILENO) || !host::IsTerminal(STDIN_FILENO) ||
      !host::TerminalSize(STDOUT_FILENO, columns, rows)) {
    WriteAll(text);
    return;
  }
  if (rows <= 1) rows = 25;
  if (columns <= 0) columns = 80;
  int used = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line =
        text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    const int need = RowsOfLine(line.substr(0, line.find('\n')), columns);
    if (used > 0 && used + need > rows - 1) {
      const int key = ReadKey(kPrompt);
      WriteAll("\r" + std::string(kPrompt.size(), ' ') + "\r");
      if (key == kEsc) return;
      used = 0;
    }
    WriteAll(line);
    used += need;
    text.remove_prefix(line.size());
  }
}

}  // namespace archivers
