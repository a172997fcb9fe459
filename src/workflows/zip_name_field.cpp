/*
 * Draws a box, reads a name of at most 12 characters into the caller's string and resets the
 * window to the whole screen. The cursor is shown only while the user types.
 */
#include "workflows/zip_name_field.h"

#include "ui/line_input.h"
#include "ui/toolkit.h"

namespace workflows {

using namespace ui;

namespace {
constexpr size_t kZipNameLimit = 12;
constexpr const char* kTitle = " ZIP  FILESPEC ";
constexpr const char* kPrompt = "PLEASE -ENTER- ZIP NAME";
constexpr const char* kBrackets = ">            <";
constexpr Rect kFieldFrame{25, 4, 57, 10};
constexpr Rect kFieldInside{26, 6, 56, 10};
}  // namespace

void EnterZipName(Ui& ui, std::string& name) {
  pc::Console& con = ui.con();
  const bool mono = ui.VideoMode == 7;
  DrawBox(ui, kFieldFrame, mono ? Black : Cyan, White);
  con.TextColor(Yellow);
  WriteAt(ui, 34, 4, kTitle);

  // From here positions are relative to the window inside the box.
  con.Window(kFieldInside);
  name.clear();
  con.TextColor(mono ? White : Black);
  con.TextBackground(mono ? Black : Cyan);
  WriteAt(ui, 5, 1, kPrompt);
  con.WriteLn();
  con.WriteLn();
  WriteAt(ui, 10, 3, kBrackets);
  con.TextColor(White);
  // The brackets stand at columns 10 and 23, leaving columns 11 to 22 for the 12 characters. In
  // screen terms the field starts at column 36, row 8.
  WriteAt(ui, 11, 3, std::string(kZipNameLimit, ' '));
  con.GotoXY(11, 3);

  SetCursor(ui, true);
  name = LineInput(ui, kZipNameLimit);
  SetCursor(ui, false);
  con.Window(kWholeScreen);
}

}  // namespace workflows
