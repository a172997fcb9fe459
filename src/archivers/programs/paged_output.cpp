#include "archivers/programs/paged_output.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "host/fd.h"
#include "host/path_files.h"
#include "host/write_all.h"

namespace archivers {
namespace {

constexpr std::string_view kPrompt = "-- More -- (any key: next screen, Esc: end)";
constexpr int kEsc = 27;

void WriteAll(std::string_view text) { host::WriteAll(STDOUT_FILENO, text.data(), text.size()); }

// The prompt, then one key from stdin, with the echo and the line editing off while it is waited
// for. A key that sends an escape sequence (an arrow, a function key) is not Esc.
int ReadKey(std::string_view prompt) {
  termios saved{};
  const bool haveModes = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveModes) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  WriteAll(prompt);  // after the modes change, so a key typed at once is not held back
  unsigned char c = 0;
  const ssize_t n = host::ReadSome(STDIN_FILENO, &c, 1);
  int key = n == 1 ? c : kEsc;  // the end of the input ends the listing
  if (key == kEsc && n == 1) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    bool sequence = false;
    unsigned char rest[32];
    while (::poll(&p, 1, 30) > 0 && ::read(STDIN_FILENO, rest, sizeof rest) > 0) sequence = true;
    if (sequence) key = 0;
  }
  if (haveModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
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
  winsize ws{};
  if (!host::IsTerminal(STDOUT_FILENO) || !host::IsTerminal(STDIN_FILENO) ||
      ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) {
    WriteAll(text);
    return;
  }
  const int rows = ws.ws_row > 1 ? ws.ws_row : 25;
  const int columns = ws.ws_col > 0 ? ws.ws_col : 80;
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
