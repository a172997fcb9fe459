/*
 * Turns a terminal's byte stream into PC key and mouse events. Feed appends bytes to held_ and
 * runs DecodeOne until the buffer is empty or a decoder answers NeedMore; the first byte selects
 * plain ASCII, an escape sequence, or UTF-8 or Latin-1 text. An unfinished item stays in held_
 * until more bytes come or the caller, once PendingDeadline has passed, calls Expire, which
 * settles it with final set. Button state also lasts between calls, so one decoder has to see the
 * whole stream in order.
 */
#include "host/key_decoder.h"

#include <algorithm>
#include <optional>

#include "host/bios_keys.h"
#include "host/cp437.h"

namespace host {
namespace {

using pc::InputEvent;

// Longer than any key or mouse report; a longer run is garbage and is dropped.
constexpr size_t kMaxSequence = 64;

// An empty optional means the key has no event; it is passed over in silence.
void Push(std::optional<InputEvent> e, std::vector<InputEvent>& out) {
  if (e) out.push_back(*e);
}

// The key of "CSI n ~" (xterm, VT220, rxvt and the Linux console).
std::optional<NamedKey> TildeKey(int n) {
  // The numbers skip 16 and 22, so the function keys cannot be computed from n. Home and End have
  // two numbers each, as terminals differ.
  switch (n) {
    case 1: case 7: return NamedKey::Home;
    case 2: return NamedKey::Ins;
    case 3: return NamedKey::Del;
    case 4: case 8: return NamedKey::End;
    case 5: return NamedKey::PgUp;
    case 6: return NamedKey::PgDn;
    case 11: return NamedKey::F1;
    case 12: return NamedKey::F2;
    case 13: return NamedKey::F3;
    case 14: return NamedKey::F4;
    case 15: return NamedKey::F5;
    case 17: return NamedKey::F6;
    case 18: return NamedKey::F7;
    case 19: return NamedKey::F8;
    case 20: return NamedKey::F9;
    case 21: return NamedKey::F10;
    case 23: return NamedKey::F11;
    case 24: return NamedKey::F12;
    default: return std::nullopt;
  }
}

// The key of a final letter shared by CSI and SS3: cursor keys, Home/End, F1-F4.
std::optional<NamedKey> LetterKey(char c) {
  switch (c) {
    case 'A': return NamedKey::Up;
    case 'B': return NamedKey::Down;
    case 'C': return NamedKey::Right;
    case 'D': return NamedKey::Left;
    case 'H': return NamedKey::Home;
    case 'F': return NamedKey::End;
    case 'P': return NamedKey::F1;
    case 'Q': return NamedKey::F2;
    case 'R': return NamedKey::F3;
    case 'S': return NamedKey::F4;
    default: return std::nullopt;
  }
}

// rxvt's lower-case arrows: a-d after CSI are shifted, after SS3 with Ctrl.
std::optional<NamedKey> RxvtArrow(char c) {
  switch (c) {
    case 'a': return NamedKey::Up;
    case 'b': return NamedKey::Down;
    case 'c': return NamedKey::Right;
    case 'd': return NamedKey::Left;
    default: return std::nullopt;
  }
}

// Numeric parameters separated by ';'; an empty one counts as 0.
std::vector<int> Params(const std::string& text) {
  // Starting with one 0 means p[0] exists even for empty text: "" gives {0}, "1;5" gives {1, 5}.
  std::vector<int> out(1, 0);
  for (char c : text) {
    if (c == ';' || c == ':') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // The cap is applied at each digit, so a long run of digits cannot overflow the int.
      out.back() = std::min(out.back() * 10 + (c - '0'), 100000);
    }
  }
  return out;
}

// Adds Alt for a doubled ESC but never clears an Alt that the sequence's own parameter has set.
KeyMods WithAlt(KeyMods m, bool alt) {
  m.alt = m.alt || alt;
  return m;
}

}  // namespace

void KeyDecoder::Consume(size_t n) { held_.erase(0, std::min(n, held_.size())); }

void KeyDecoder::Feed(const uint8_t* data, size_t size, int64_t nowMs,
                      std::vector<InputEvent>& out) {
  // An empty read must not restart the wait of the bytes already held.
  if (size == 0) return;
  held_.append(reinterpret_cast<const char*>(data), size);
  while (!held_.empty()) {
    if (DecodeOne(out, false) == Parse::NeedMore) break;
  }
  // Each new byte of an unfinished sequence gives the rest another full wait.
  if (!held_.empty()) heldSinceMs_ = nowMs;
}

void KeyDecoder::Expire(std::vector<InputEvent>& out) {
  while (!held_.empty()) DecodeOne(out, true);
}

// Done means that at least one byte was removed, which is what lets the loops in Feed and Expire
// end. With final set, NeedMore is never returned.
KeyDecoder::Parse KeyDecoder::DecodeOne(std::vector<InputEvent>& out, bool final) {
  auto b = static_cast<uint8_t>(held_[0]);
  if (b == 0x1B) return DecodeEscape(out, final);
  if (b < 0x80) {
    Push(AsciiKey(b), out);
    Consume(1);
    return Parse::Done;
  }
  if (utf8_) return DecodeUtf8(out, final);
  // Latin-1 bytes equal their Unicode code points, so the byte is looked up as it is.
  if (auto code = UnicodeToCp437(b)) out.push_back(InputEvent::Key(*code, 0));
  Consume(1);
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeEscape(std::vector<InputEvent>& out, bool final) {
  // Removes the ESC alone; the bytes after it are decoded afresh as items of their own.
  auto lone = [&] {
    out.push_back(InputEvent::Key(27, 0x01));
    Consume(1);
    return Parse::Done;
  };
  // When time is up, an unfinished sequence is dropped whole, so that its tail is not typed as
  // ordinary characters.
  auto sequence = [&](Parse r) {
    if (r == Parse::NeedMore && final) {
      Consume(held_.size());
      return Parse::Done;
    }
    return r;
  };
  if (held_.size() < 2) return final ? lone() : Parse::NeedMore;
  auto c = static_cast<uint8_t>(held_[1]);
  if (c == '[') return sequence(DecodeCsi(2, false, out));
  if (c == 'O') {
    if (held_.size() == 2) {
      if (!final) return Parse::NeedMore;
      Push(AltKey('O'), out);
      Consume(2);
      return Parse::Done;
    }
    return sequence(DecodeSs3(2, false, out));
  }
  if (c == 0x1B) {
    // Some terminals send Alt with a cursor or function key as Esc before its sequence.
    if (held_.size() == 2) return final ? lone() : Parse::NeedMore;
    if (held_[2] == '[') return sequence(DecodeCsi(3, true, out));
    // With just ESC ESC O held, this may be an Alt+SS3 key or Esc followed by Alt+O. More bytes
    // decide for the first; on expiry lone() takes one ESC and the next round yields Alt+O.
    if (held_[2] == 'O' && held_.size() > 3) return sequence(DecodeSs3(3, true, out));
    if (held_[2] == 'O' && !final) return Parse::NeedMore;
    return lone();
  }
  if (c >= 0x80) {
    // Alt with a non-ASCII character: the BIOS has no code for it; type the character.
    Consume(1);
    return Parse::Done;
  }
  // ESC before a control byte counts as two keys: ESC and 13 give Esc, then Enter. Backspace (8)
  // is the exception and goes to AltKey.
  if (c < 0x20 && c != 8) return lone();
  Push(AltKey(c), out);
  Consume(2);
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeCsi(size_t start, bool alt, std::vector<InputEvent>& out) {
  if (held_.size() <= start) return Parse::NeedMore;
  char first = held_[start];
  if (first == '[') {
    // The Linux console's F1-F5.
    if (held_.size() <= start + 1) return Parse::NeedMore;
    char f = held_[start + 1];
    if (f >= 'A' && f <= 'E') {
      // Relies on F1 to F5 being consecutive in NamedKey: 'C' is F1 + 2, so F3.
      auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (f - 'A'));
      Push(NamedKeyEvent(key, WithAlt({}, alt)), out);
    }
    Consume(start + 2);
    return Parse::Done;
  }
  if (first == 'M') {
    // X10 mouse report: three bytes, each a value plus 32.
    if (held_.size() < start + 4) return Parse::NeedMore;
    int b = static_cast<uint8_t>(held_[start + 1]) - 32;
    int x = static_cast<uint8_t>(held_[start + 2]) - 32;
    int y = static_cast<uint8_t>(held_[start + 3]) - 32;
    Consume(start + 4);
    // This report names no button on release: code 3 without the motion bit (32) stands for it.
    Mouse(b, x, y, (b & 3) == 3 && (b & 32) == 0, out);
    return Parse::Done;
  }
  size_t i = start;
  for (; i < held_.size(); ++i) {
    auto ch = static_cast<uint8_t>(held_[i]);
    if (ch == '$' || (ch >= 0x40 && ch <= 0x7E)) break;  // '$' ends rxvt's shifted keys
    if (ch < 0x20 || ch > 0x3F) {
      // Not a sequence after all: drop what was read and decode the byte on its own.
      Consume(i);
      return Parse::Done;
    }
    if (i - start > kMaxSequence) {
      Consume(i);
      return Parse::Done;
    }
  }
  if (i == held_.size()) return Parse::NeedMore;
  char fin = held_[i];
  // Copied out first, because Consume erases these bytes from held_.
  std::string params = held_.substr(start, i - start);
  Consume(i + 1);

  if (!params.empty() && params[0] == '<') {
    if (fin != 'M' && fin != 'm') return Parse::Done;
    std::vector<int> p = Params(params.substr(1));
    // "<0;5;3M" is a left press at column 5, row 3, and a final 'm' the matching release. Reports
    // with fewer than three numbers are ignored.
    if (p.size() >= 3) Mouse(p[0], p[1], p[2], fin == 'm', out);
    return Parse::Done;
  }
  // Other private parameters are answers to queries or reports nobody asked for.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return Parse::Done;
  if (params.find_first_of(" !\"#%&'()*+,-./") != std::string::npos) return Parse::Done;

  std::vector<int> p = Params(params);
  int modParam = p.size() >= 2 ? p[1] : 0;
  // In "1;5A" the 5 is the modifier parameter; a missing one is passed on as 0.
  KeyMods mods = WithAlt(ModsFromParam(modParam), alt);
  switch (fin) {
    case '~':
    case '^':
    case '$':
    case '@': {
      if (params.empty()) return Parse::Done;
      // rxvt puts the modifier in the final character: "7^" is Ctrl+Home, "7$" Shift+Home, "7@"
      // both.
      if (fin == '^') mods.ctrl = true;
      if (fin == '$') mods.shift = true;
      if (fin == '@') mods.ctrl = mods.shift = true;
      if (auto key = TildeKey(p[0])) Push(NamedKeyEvent(*key, mods), out);
      return Parse::Done;
    }
    case 'Z':
      Push(NamedKeyEvent(NamedKey::BackTab, mods), out);
      return Parse::Done;
    default:
      break;
  }
  if (auto key = LetterKey(fin)) {
    Push(NamedKeyEvent(*key, mods), out);
  } else if (auto arrow = RxvtArrow(fin)) {
    mods.shift = true;
    Push(NamedKeyEvent(*arrow, mods), out);
  }
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeSs3(size_t start, bool alt, std::vector<InputEvent>& out) {
  size_t i = start;
  while (i < held_.size() && ((held_[i] >= '0' && held_[i] <= '9') || held_[i] == ';')) {
    // Bounds the parameters at nine bytes. A tenth digit or ';' is then taken as the final
    // character, matches no key and is dropped with the rest.
    if (i - start > 8) break;
    ++i;
  }
  if (i >= held_.size()) return Parse::NeedMore;
  char fin = held_[i];
  std::vector<int> p = Params(held_.substr(start, i - start));
  Consume(i + 1);
  // Older xterms send the modifier alone ("SS3 5 P"), newer ones after "1;".
  int modParam = p.size() >= 2 ? p[1] : p[0];
  KeyMods mods = WithAlt(ModsFromParam(modParam), alt);
  if (auto key = LetterKey(fin)) {
    Push(NamedKeyEvent(*key, mods), out);
  } else if (auto arrow = RxvtArrow(fin)) {
    mods.ctrl = true;
    Push(NamedKeyEvent(*arrow, mods), out);
  } else if (fin >= 'p' && fin <= 'y') {
    // The keypad in application mode types its digits.
    Push(AsciiKey(static_cast<uint8_t>('0' + (fin - 'p'))), out);
  } else {
    switch (fin) {
      case 'M': Push(AsciiKey(13), out); break;
      case 'j': Push(AsciiKey('*'), out); break;
      case 'k': Push(AsciiKey('+'), out); break;
      case 'm': Push(AsciiKey('-'), out); break;
      case 'n': Push(AsciiKey('.'), out); break;
      case 'o': Push(AsciiKey('/'), out); break;
      case 'X': Push(AsciiKey('='), out); break;
      default: break;
    }
  }
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeUtf8(std::vector<InputEvent>& out, bool final) {
  auto lead = static_cast<uint8_t>(held_[0]);
  // C0, C1 and F5 upwards never start valid UTF-8, and 80 to BF only continue a character; such a
  // byte is dropped alone.
  size_t len = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
  if (len == 0) {
    Consume(1);
    return Parse::Done;
  }
  // Keeps the lead byte's payload bits: for C3 A9 the mask is 1F, leaving 3, and (3 << 6) | 29
  // gives E9.
  char32_t cp = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if (i >= held_.size()) {
      if (!final) return Parse::NeedMore;
      Consume(held_.size());
      return Parse::Done;
    }
    auto c = static_cast<uint8_t>(held_[i]);
    if ((c & 0xC0) != 0x80) {
      // Drops only the broken start, as this byte may begin the next character: E2 41 still types
      // 'A'.
      Consume(i);
      return Parse::Done;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  Consume(len);
  if (auto code = UnicodeToCp437(cp)) out.push_back(InputEvent::Key(*code, 0));
  return Parse::Done;
}

void KeyDecoder::Mouse(int b, int x, int y, bool release, std::vector<InputEvent>& out) {
  if ((b & (64 | 128)) != 0) return;  // wheel and the extra buttons
  int button = b & 3;
  bool motion = (b & 32) != 0;
  if (release) {
    // Button 3 means the report does not say which button was let go, so both are cleared.
    if (button == 0 || button == 3) left_ = false;
    if (button == 2 || button == 3) right_ = false;
  } else if (motion && button == 3) {
    // A move with no button held also corrects the state after a release that never arrived.
    left_ = right_ = false;
  } else {
    if (button == 0) left_ = true;
    if (button == 2) right_ = true;
  }
  // Terminals count cells from 1, the events from 0.
  InputEvent e = InputEvent::Mouse(std::max(0, x - 1), std::max(0, y - 1), left_, right_);
  // A run of moves with the same buttons only matters for where it ends.
  if (motion && !out.empty() && lastMotionAt_ == out.size()) {
    InputEvent& last = out.back();
    if (last.kind == InputEvent::Kind::Mouse && last.left == e.left && last.right == e.right) {
      last = e;
      return;
    }
  }
  out.push_back(e);
  // Zero after a press or release keeps the next move from overwriting it, so a click stays where
  // it was made.
  lastMotionAt_ = motion ? out.size() : 0;
}

}  // namespace host
