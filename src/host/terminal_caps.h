#pragma once
// What the user's terminal can do, decided from its terminfo entry and the machine's
// settings: colours, mouse reports, Unicode, and whether the PC screen fits.
#include <string>
#include <string_view>
#include <vector>

#include "host/colour_map.h"

namespace host {

struct TerminalFacts {
  std::string term;          // $TERM
  int colours = 0;           // terminfo "colors" (-1 or 0: none)
  int pairs = 0;             // terminfo "pairs"
  bool hasMouseKey = false;  // terminfo "kmous": the entry knows mouse reports
};

// noColor: $NO_COLOR; any non-empty value turns colour off.
ColourDepth ChooseColourDepth(const TerminalFacts& facts, const char* noColor);

// xterm-style mouse reports where terminfo says so or the terminal is of a family that
// sends them; setting: $VELMORE_MOUSE ("off", "no", "0" or "false" turn the mouse off).
bool ChooseMouse(const TerminalFacts& facts, const char* setting);

bool IsUtf8Codeset(std::string_view codeset);

inline constexpr int kMinCols = 80;
inline constexpr int kMinRows = 25;
inline bool ScreenFits(int cols, int rows) { return cols >= kMinCols && rows >= kMinRows; }
std::string EnlargeRequest(int cols, int rows);
// Lines of at most width characters, broken at blanks where a line has one.
std::vector<std::string> WrapWords(std::string_view text, int width);

}  // namespace host
