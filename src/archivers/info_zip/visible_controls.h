#pragma once
// Text from an archive (names, comments, a child's lines about them) made safe for a
// terminal: control characters are shown as visible escapes instead of acting, so a
// crafted name cannot retitle a window, write the clipboard or move the cursor.
#include <string>
#include <string_view>

namespace archivers {

// ESC as "^[" and the other C0 controls as "^@".."^_", DEL as "^?", C1 controls (raw
// bytes 80h-9Fh that are not part of a UTF-8 character, and U+0080-U+009F) as "\x9b".
// Line feed, carriage return, tab and backspace pass, as do printable ASCII and valid
// UTF-8. Fed in pieces, a character cut between two pieces is taken whole.
class VisibleControls {
 public:
  std::string Take(std::string_view piece);
  // What a character cut off at the end left, escaped.
  std::string Finish();

 private:
  std::string pending_;  // the start of a UTF-8 character whose rest has not come
};

// The text as it should reach file descriptor `fd`: escaped when fd is a terminal,
// unchanged for a pipe or a file.
std::string ForTerminal(int fd, std::string_view text);

}  // namespace archivers
