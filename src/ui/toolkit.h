#pragma once
// Drawing, device and message operations every screen is built from.
#include <cstdint>
#include <string_view>

#include "pc/rect.h"
#include "ui/ui_state.h"

namespace ui {

// Colours of the PC text palette.
enum Colour : uint8_t {
  Black = 0, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
  DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};

using pc::kWholeScreen;
using pc::Rect;

// The two prompts of PressAnyKey, by their kind numbers.
enum class PromptKind : int { Continue = 0, Finished = 1 };

// What ErrorLine writes after its 8 blanks: 64 characters.
inline constexpr std::string_view kErrorLineText =
    "An ERROR has occurred...Check PATH/DIRECTORY/FILE Specifications";

// Draws in the current window and colours; callers set the window to the whole screen.
void DrawFrame(Ui& ui, const Rect& frame);
void SaveScreen(Ui& ui, int slot);
void RestoreScreen(Ui& ui, int slot);
void SetCursor(Ui& ui, bool show);
void AlertChirp(Ui& ui);
void PressAnyKey(Ui& ui, PromptKind kind);
void FileDiskErrorBox(Ui& ui);
void ErrorLine(Ui& ui);
void BlinkPrompt(Ui& ui, uint8_t colour, std::string_view text);
void FlushKeyboard(Ui& ui);
bool ChangeDir(Ui& ui, std::string_view path);
void WaitMouseRelease(Ui& ui);

// Clears a rectangle of the screen (screen coordinates) to a background colour and leaves
// the window on it.
void ClearArea(Ui& ui, const Rect& area, int background);
// A box: clears the rectangle to a background colour, then frames its edge in frameColour,
// leaving the window on the whole screen and those colours in force.
void DrawBox(Ui& ui, const Rect& box, int background, int frameColour);
// Writes text at a position of the current window in the current colours.
void WriteAt(Ui& ui, int col, int row, std::string_view text);
// Writes a function-key label at the cursor: the key in white, its meaning in yellow.
void WriteKeyLabel(pc::Console& con, std::string_view key, std::string_view label);

}  // namespace ui
