#include "ui/line_input.h"

#include <cstdint>

#include "ui/key_codes.h"

namespace ui {

namespace {

constexpr uint8_t kCtrlA = 1, kCtrlD = 4, kCtrlF = 6, kCtrlS = 19, kFirstGlyph = kSpace;

struct Line {
  pc::Console& con;
  Echo echo;
  std::string stored;  // the line, then what was taken back, up to the high-water mark
  size_t length = 0;

  void Show(uint8_t ch) { con.WriteChar(echo == Echo::Asterisks ? '*' : ch); }

  void Append(uint8_t ch) {
    if (length < stored.size()) {
      stored[length] = static_cast<char>(ch);
    } else {
      stored.push_back(static_cast<char>(ch));
    }
    ++length;
    Show(ch);
  }

  void Restore() {
    Show(static_cast<uint8_t>(stored[length]));
    ++length;
  }

  void TakeBack() {
    --length;
    con.WriteChar(kBackspace);
    con.WriteChar(' ');
    con.WriteChar(kBackspace);
  }
};

}  // namespace

std::string LineInput(Ui& ui, size_t limit, Echo echo) {
  Line line{ui.con(), echo, {}, 0};
  for (;;) {
    const uint8_t key = ui.con().ReadKey();
    if (key >= kFirstGlyph) {
      if (line.length < limit) line.Append(key);
      continue;
    }
    switch (key) {
      case 0:
        // A function or cursor key has no meaning here; its scan code must not be taken
        // for a typed character.
        ui.con().ReadKey();
        break;
      case kBackspace:
      case kCtrlS:
        if (line.length > 0) line.TakeBack();
        break;
      case kEsc:
      case kCtrlA:
        while (line.length > 0) line.TakeBack();
        break;
      case kCtrlD:
        if (line.length < line.stored.size()) line.Restore();
        break;
      case kCtrlF:
        while (line.length < line.stored.size()) line.Restore();
        break;
      case kEnter:
        ui.con().WriteLn();
        return line.stored.substr(0, line.length);
      default:
        break;
    }
  }
}

}  // namespace ui
