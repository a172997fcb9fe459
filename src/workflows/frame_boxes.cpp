/*
 * Draws the status line and boxes of a workflow menu from the current defaults and working names.
 * Video mode 7, the monochrome text mode, gets black backgrounds instead of coloured ones. The
 * status line and the row-13 boxes set the whole screen as window first, so they can be redrawn
 * after work in a smaller window.
 */
#include "workflows/frame_boxes.h"

#include <string>

#include "ui/toolkit.h"
#include "workflows/frame_texts.h"

namespace workflows {

using namespace ui;

namespace {

// The paths box shows these defaults on rows 16 to 21.
constexpr app::Slot kPathSlots[] = {app::PkzipPath,       app::ZipupSourcePath,
                                    app::ZipupTargetPath, app::UnzipSourcePath,
                                    app::UnzipTargetPath, app::DosShellFile};

void WriteBox(app::App& app, const NameBox& box, std::string_view value) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(kWholeScreen);
  con.TextBackground(ui.VideoMode == 7 ? Black : Red);
  con.TextColor(White);
  WriteAt(ui, box.labelCol, 13, box.label);
  con.TextColor(ui.VideoMode == 7 ? White : Yellow);
  WriteAt(ui, box.valueCol, 13, value);
}

// Returns a reference into app.vars, not a copy. The default case serves kind 4, since
// ArchiveNameBox turns away kinds outside 1 to 4.
const std::string& NameOfKind(app::App& app, int kind) {
  switch (kind) {
    case 1: return app.vars.ZipName;
    case 2: return app.vars.ExtractName;
    case 3: return app.vars.ConvertName;
    default: return app.vars.CommentFile;
  }
}

}  // namespace

void StatusLine(app::App& app, int kind) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(kWholeScreen);
  con.TextBackground(ui.VideoMode == 7 ? Black : Blue);
  con.GotoXY(5, 25);
  con.Write(std::string(7, ' '));
  con.TextColor(White);
  con.Write("F8");
  con.TextColor(Yellow);
  con.Write("-TEST ZIPFILE(S)");
  con.Write(std::string(25, ' '));
  // The 50 characters written so far fill columns 5 to 54. The F9 text starts at 55 and the other
  // notice at 54, so both end at column 70 and the trailing blanks cover the same cells.
  if (kind == 1 || kind == 2) {
    con.TextColor(White);
    con.Write("F9");
    con.TextColor(Yellow);
    con.Write("-PASSWORD: ");
    con.Write(app.vars.PasswordOn ? " ON" : "OFF");
  } else {
    con.TextColor(Yellow);
    con.GotoXY(54, 25);
    con.Write("PASSWORD NOT USED");
  }
  con.Write(std::string(7, ' '));
  con.GotoXY(5, 23);
}

void DefaultPathsBox(app::App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  DrawBox(ui, {9, 15, 73, 22}, ui.VideoMode == 7 ? Black : Blue, LightCyan);
  con.TextColor(White);
  WriteAt(ui, 33, 15, kPathsTitle);
  // Labels and kPathSlots are paired by index, so their order and length must match: i = 3 puts
  // the unzip source path on row 19.
  for (size_t i = 0; i < kPathLabels.size(); ++i) {
    const int row = 16 + static_cast<int>(i);
    con.TextColor(Yellow);
    WriteAt(ui, 10, row, kPathLabels[i]);
    con.TextColor(LightCyan);
    WriteAt(ui, 35, row, app.defaults[kPathSlots[i]]);
  }
}

void SourceSpecBox(app::App& app, std::string_view spec) { WriteBox(app, kSourceSpecBox, spec); }

void ArchiveNameBox(app::App& app, int kind) {
  if (kind < 1 || kind > 4) return;
  WriteBox(app, kArchiveNameBoxes[kind - 1], NameOfKind(app, kind));
}

}  // namespace workflows
