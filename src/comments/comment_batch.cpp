/*
 * Runs one stamping or stripping pass and draws its progress screen. The comment is settled first,
 * read from the file or emptied, and the same one then goes to StampArchive for each name in turn.
 * An unusable comment ends the run before an archive is touched.
 */
#include "comments/comment_batch.h"

#include <string>

#include "comments/comment_file.h"
#include "comments/stamp_archive.h"
#include "comments/stamp_texts.h"
#include "ui/toolkit.h"

namespace comments {

namespace {

void Write(pc::Console& con, const StampLine& line) {
  con.Write(std::string(static_cast<size_t>(line.blanks), ' '));
  con.Write(line.text);
}

}  // namespace

void RunCommentBatch(app::App& app, std::string_view target, char choice,
                     StampComment& comment) {
  ui::Ui& ui = app.ui;
  pc::Console& con = ui.con();
  const picker::Selection& marked = app.selection;
  bool ListRun = false;
  bool list = target == kListTarget;
  bool Done = !list;
  int i = 1;

  con.Window(ui::kWholeScreen);
  con.TextBackground(ui::Black);
  con.ClrScr();
  con.TextColor(ui::LightCyan);
  con.GotoXY(1, 1);
  if (choice == kStampChoice) {
    Write(con, kSearchingLine);
    con.WriteLn();
    ReadCommentFile(app, comment);
    if (comment.Unusable) {
      con.WriteLn();
      con.TextBackground(ui::Black);
      con.TextColor(ui::LightRed);
      Write(con, kSelectAnotherLine);
      con.WriteLn();
      ui::PressAnyKey(ui, ui::PromptKind::Continue);
      return;
    }
  } else {
    con.WriteLn();
    // Stripping is stamping with an empty comment. The caller reuses the object between runs, so
    // lengths left by an earlier stamp must be cleared.
    comment.Length = 0;
    comment.LengthLow = 0;
    comment.LengthHigh = 0;
  }

  con.TextColor(ui::White);
  ui::DrawFrame(ui, {21, 4, 60, 6});
  con.GotoXY(28, 5);
  con.TextColor(ui::LightCyan);
  std::string name(target);
  if (list) {
    name = marked.SelectedNames[1];
    ListRun = true;
  }
  con.Write(kProcessingLabel);
  con.Write(name);
  con.GotoXY(1, 8);
  con.WriteLn();
  Write(con, kLocatingLine);
  con.WriteLn();
  con.WriteLn();
  StampArchive(app, name, comment, ListRun);
  i = 2;
  // The count is tested only after a pass, so a list needs at least two marked names; the first,
  // at index 1, is already done.
  while (!Done) {
    con.GotoXY(42, 5);
    con.TextColor(ui::LightCyan);
    name = marked.SelectedNames[static_cast<size_t>(i)];
    con.Write(std::string(13, ' '));
    con.GotoXY(42, 5);
    con.Write(name);
    con.GotoXY(1, 11);
    // With three marked archives ListRun is true for the first two and false for the last.
    if (i == marked.SelectedCount) ListRun = false;
    StampArchive(app, name, comment, ListRun);
    ++i;
    if (i > marked.SelectedCount) Done = true;
  }
}

}  // namespace comments
