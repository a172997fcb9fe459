/*
 * Decides from facts and settings passed in, without touching the terminal, how many colours to
 * use and whether to use the mouse, and words and wraps the request for a larger window. The
 * functions share no state, so they can be called in any order.
 */
#include "host/terminal_caps.h"

#include <algorithm>
#include <array>

#include "pc/ascii.h"

namespace host {

using pc::LowerAscii;

ColourDepth ChooseColourDepth(const TerminalFacts& facts, const char* noColor) {
  if (noColor != nullptr && noColor[0] != '\0') return ColourDepth::None;
  // Both counts must suffice: 16 colours with too few pairs fall to the test for eight, and a
  // count of -1 fails both.
  if (facts.colours >= 16 && facts.pairs >= PairCount(ColourDepth::Sixteen))
    return ColourDepth::Sixteen;
  if (facts.colours >= 8 && facts.pairs >= PairCount(ColourDepth::Eight))
    return ColourDepth::Eight;
  return ColourDepth::None;
}

bool ChooseMouse(const TerminalFacts& facts, const char* setting) {
  if (setting != nullptr) {
    std::string s = LowerAscii(setting);
    if (s == "off" || s == "no" || s == "0" || s == "false") return false;
  }
  // Any other setting, even "on", does not force the mouse but leaves the choice to the terminal's
  // facts.
  if (facts.hasMouseKey) return true;
  // Families whose members all answer xterm's mouse modes, even where an entry lacks kmous.
  static constexpr std::array<std::string_view, 14> kFamilies = {
      "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot",
      "wezterm", "vte", "gnome", "konsole", "putty", "mintty", "contour"};
  std::string term = LowerAscii(facts.term);
  // Compares prefixes, so xterm-256color matches xterm.
  for (std::string_view f : kFamilies)
    if (term.compare(0, f.size(), f) == 0) return true;
  // A bare prefix "st" would also take in unrelated names that start so.
  return term == "st" || term.compare(0, 3, "st-") == 0;
}

bool IsUtf8Codeset(std::string_view codeset) {
  std::string c = LowerAscii(codeset);
  return c == "utf-8" || c == "utf8";
}

std::string EnlargeRequest(int cols, int rows) {
  return "Please enlarge this terminal to at least " + std::to_string(kMinCols) + " x " +
         std::to_string(kMinRows) + " (it is now " + std::to_string(cols) + " x " +
         std::to_string(rows) + ").";
}

}  // namespace host

namespace host {

std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  // With a width of 0 the loop would cut nothing off and never end.
  auto w = static_cast<size_t>(std::max(width, 1));
  while (text.size() > w) {
    // A blank at index w itself counts: at width 5, "hello world" is cut at 5 into "hello" and
    // "world".
    size_t cut = text.rfind(' ', w);
    // A word longer than the line is cut at w; a blank at 0 would otherwise give an empty line.
    if (cut == std::string_view::npos || cut == 0) {
      lines.emplace_back(text.substr(0, w));
      text.remove_prefix(w);
    } else {
      lines.emplace_back(text.substr(0, cut));
      text.remove_prefix(cut + 1);
    }
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

}  // namespace host
