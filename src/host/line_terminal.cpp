/*
 * Reads a single keypress by changing the terminal's modes around the read, and reports a
 * terminal's size.
 */
#include "host/line_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/path_files.h"
#include "host/write_all.h"

namespace host {
namespace {

constexpr unsigned char kEsc = 27;
// How long the rest of an escape sequence may take to follow its ESC.
constexpr int kSequenceGapMs = 30;

}  // namespace

TerminalKey ReadTerminalKey(int inFd, int outFd, std::string_view prompt) {
  termios saved{};
  const bool haveModes = ::tcgetattr(inFd, &saved) == 0;
  if (haveModes) {
    termios raw = saved;
    // ISIG is left as it was, so Ctrl+C can still raise its signal.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(inFd, TCSANOW, &raw);
  }
  WriteAll(outFd, prompt.data(), prompt.size());
  TerminalKey key;
  unsigned char c = 0;
  if (ReadSome(inFd, &c, 1) == 1) key.byte = c;
  if (key.byte == kEsc) {
    // Swallows the rest of an arrow or function key, until 30 ms pass without input, so that its
    // bytes are not taken for the next key.
    pollfd p{inFd, POLLIN, 0};
    unsigned char rest[32];
    while (::poll(&p, 1, kSequenceGapMs) > 0 && ::read(inFd, rest, sizeof rest) > 0)
      key.sequence = true;
  }
  // Reached after a failed read too, so the modes are restored either way.
  if (haveModes) ::tcsetattr(inFd, TCSANOW, &saved);
  return key;
}

bool TerminalSize(int fd, int& columns, int& rows) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

}  // namespace host
