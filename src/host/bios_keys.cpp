#include "host/bios_keys.h"

#include <array>

namespace host {
namespace {

// Scan codes of the keys that type ASCII 32-126 (shifted or not).
constexpr std::array<uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

uint8_t LetterScan(uint8_t letter) { return kPrintableScan[(letter | 0x20) - 32]; }

struct NamedCodes {
  uint8_t plain, shift, ctrl, alt;  // 0: the BIOS has no code for that combination
};

// In NamedKey order.
constexpr std::array<NamedCodes, 23> kNamed = {{
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x94, 0xA5},  // Shift+Tab
}};

}  // namespace

KeyMods ModsFromParam(int param) {
  KeyMods m;
  if (param < 2) return m;
  int bits = param - 1;
  m.shift = (bits & 1) != 0;
  m.alt = (bits & (2 | 8)) != 0;
  m.ctrl = (bits & 4) != 0;
  return m;
}

std::optional<pc::InputEvent> AsciiKey(uint8_t b) {
  using pc::InputEvent;
  if (b >= 32 && b <= 126) return InputEvent::Key(b, kPrintableScan[b - 32]);
  switch (b) {
    case 0: return InputEvent::Key(0, 0x03);        // Ctrl+@ (Ctrl+2)
    case 8: case 127: return InputEvent::Key(8, 0x0E);
    case 9: return InputEvent::Key(9, 0x0F);
    case 13: return InputEvent::Key(13, 0x1C);
    case 27: return InputEvent::Key(27, 0x01);
    case 28: return InputEvent::Key(28, 0x2B);      // Ctrl+backslash
    case 29: return InputEvent::Key(29, 0x1B);      // Ctrl+]
    case 30: return InputEvent::Key(30, 0x07);      // Ctrl+^ (Ctrl+6)
    case 31: return InputEvent::Key(31, 0x0C);      // Ctrl+_ (Ctrl+-)
    default: break;
  }
  if (b >= 1 && b <= 26) return InputEvent::Key(b, LetterScan(static_cast<uint8_t>('a' + b - 1)));
  return std::nullopt;
}

std::optional<pc::InputEvent> AltKey(uint8_t b) {
  using pc::InputEvent;
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return InputEvent::Key(0, LetterScan(b));
  if (b >= '1' && b <= '9') return InputEvent::Key(0, static_cast<uint8_t>(0x78 + (b - '1')));
  switch (b) {
    case '0': return InputEvent::Key(0, 0x81);
    case '-': return InputEvent::Key(0, 0x82);
    case '=': return InputEvent::Key(0, 0x83);
    case 8: case 127: return InputEvent::Key(0, 0x0E);
    default: return std::nullopt;
  }
}

std::optional<pc::InputEvent> NamedKeyEvent(NamedKey key, KeyMods mods) {
  const NamedCodes& c = kNamed[static_cast<size_t>(key)];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  uint8_t scan = mods.alt ? c.alt : mods.ctrl ? c.ctrl : mods.shift ? c.shift : c.plain;
  if (scan == 0) return std::nullopt;
  return pc::InputEvent::Key(0, scan);
}

}  // namespace host
