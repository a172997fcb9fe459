#include "soak/input_stream.h"

#include <array>
#include <string_view>

namespace soak {
namespace {

// Function, cursor and page keys as xterm sends them.
constexpr std::array<std::string_view, 22> kNamedKeys = {
    "\x1bOP",   "\x1bOQ",   "\x1bOR",  "\x1bOS",  "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
    "\x1b[20~", "\x1b[21~", "\x1b[A",  "\x1b[B",  "\x1b[C",   "\x1b[D",   "\x1b[H",   "\x1b[F",
    "\x1b[5~",  "\x1b[6~",  "\x1b[2~", "\x1b[3~", "\x1b[Z",   "\x1b[1;5C"};

// What users type into entry fields: DOS paths, masks, names, and some bytes beyond.
constexpr std::string_view kTyped =
    "ABCDEFGHIJKLMNOPQRSTUVWXZabcdefghijklmnopqrstuvwxz0123456789\\:.*?-_ ~!@#$%&()";

}  // namespace

std::string InputStream::Key() {
  const int r = Pick(100);
  if (r < 30) return std::string(kNamedKeys[static_cast<size_t>(Pick(kNamedKeys.size()))]);
  if (r < 40) return "\r";
  if (r < 48) return "\x1b";
  if (r < 53) return "\x7f";
  if (r < 56) return "\t";
  if (r < 58) return std::string{'\x1b', static_cast<char>('a' + Pick(26))};  // Alt+letter
  if (r < 60) return std::string(1, static_cast<char>(1 + Pick(26)));         // Ctrl+letter
  if (r < 62) return "\xc3\xa9";                                              // a typed é
  return std::string(1, kTyped[static_cast<size_t>(Pick(kTyped.size()))]);
}

std::string InputStream::Mouse() {
  const int col = 1 + Pick(80), row = 1 + Pick(25);
  const bool right = Pick(5) == 0;
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  if (Pick(3) == 0) return "\x1b[<35;" + at + "M";  // motion, no button
  const std::string button = right ? "2;" : "0;";
  return "\x1b[<" + button + at + "M\x1b[<" + button + at + "m";
}

Action InputStream::Next(const ScreenHints& screen) {
  Action a;
  a.pauseMs = 15 + Pick(60);
  if (screen.smallTerminal ? Pick(3) == 0 : Pick(150) == 0) {
    a.kind = Action::Kind::Resize;
    const int shape = Pick(4);
    a.cols = shape == 0 ? 60 + Pick(20) : 80 + (shape == 1 ? Pick(60) : 0);
    a.rows = shape == 0 ? 15 + Pick(10) : 25 + (shape == 1 ? Pick(20) : 0);
    a.pauseMs = 100;
    return a;
  }
  if (screen.quitPrompt) {
    a.bytes = Pick(2) ? "n" : "N";
    return a;
  }
  if (screen.yesNo && Pick(2) == 0) {
    a.bytes = Pick(2) ? "y" : "n";
    return a;
  }
  const int r = Pick(100);
  if (screen.mainMenu && r < 50) {
    // Choices 1-5 and the keys of the bar; 6 would end the run.
    static constexpr std::array<std::string_view, 8> kMenuKeys = {
        "1", "2", "3", "4", "5", "\x1bOP", "\x1bOR", "\x1b[15~"};
    a.bytes = std::string(kMenuKeys[static_cast<size_t>(Pick(kMenuKeys.size()))]);
    a.pauseMs = 300;
    return a;
  }
  if (r < 80) {
    a.bytes = Key();
    // The key the stream types must not turn the one before it into a sequence.
    if (a.bytes == "\x1b") a.pauseMs = 60 + Pick(40);
  } else {
    a.bytes = Mouse();
  }
  // Y and y only where a question other than quitting asks for them.
  if ((a.bytes == "y" || a.bytes == "Y") && !screen.yesNo) a.bytes = "n";
  return a;
}

}  // namespace soak
