#include "archivers/info_zip/visible_controls.h"

#include <algorithm>

#include "host/fd.h"

namespace archivers {
namespace {

void Hex(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kDigits[(value >> 4) & 15]);
  out.push_back(kDigits[value & 15]);
}

// The length of the UTF-8 character a lead byte starts; 0 for no lead byte.
size_t LeadLength(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Whether bytes (at most a character's length) start a valid UTF-8 character as far as
// they go: continuation bytes, and no overlong or surrogate form.
bool ValidSoFar(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  for (size_t i = 1; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return false;
    if (i == 1) {
      if (b0 == 0xE0 && b < 0xA0) return false;
      if (b0 == 0xED && b > 0x9F) return false;
      if (b0 == 0xF0 && b < 0x90) return false;
      if (b0 == 0xF4 && b > 0x8F) return false;
    }
  }
  return true;
}

void Escape(std::string& out, unsigned char c) {
  if (c == 0x1B) {
    out += "^[";
  } else if (c < 0x20) {
    out.push_back('^');
    out.push_back(static_cast<char>(c + 0x40));
  } else if (c == 0x7F) {
    out += "^?";
  } else {
    Hex(out, c);
  }
}

}  // namespace

std::string VisibleControls::Take(std::string_view piece) {
  std::string text = pending_ + std::string(piece);
  pending_.clear();
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r' || c == '\t' || c == '\b' || (c >= 0x20 && c < 0x7F)) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const size_t length = LeadLength(c);
    if (length == 0) {
      // A control, or a byte that starts no character: 80h-9Fh act as C1 on some
      // terminals; A0h-FFh are shown by the terminal as it likes.
      if (c <= 0x9F) {
        Escape(out, c);
      } else {
        out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    const std::string_view have(text.data() + i, std::min(length, text.size() - i));
    if (!ValidSoFar(have)) {
      out.push_back(static_cast<char>(c));  // not UTF-8: the lead byte alone, shown as it is
      ++i;
      continue;
    }
    if (have.size() < length) {
      pending_ = std::string(have);
      break;
    }
    if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      Hex(out, static_cast<unsigned char>(text[i + 1]));  // U+0080-U+009F
    } else {
      out.append(have);
    }
    i += length;
  }
  return out;
}

std::string VisibleControls::Finish() {
  // A character cut off for good: escaped, so what is written next cannot complete it.
  std::string out;
  for (char c : pending_) Hex(out, static_cast<unsigned char>(c));
  pending_.clear();
  return out;
}

std::string ForTerminal(int fd, std::string_view text) {
  if (!host::IsTerminal(fd)) return std::string(text);
  VisibleControls controls;
  std::string out = controls.Take(text);
  return out + controls.Finish();
}

}  // namespace archivers
