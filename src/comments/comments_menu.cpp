/*
 * Runs the ZIP comments menu: the workflow frame passes each key to a handler, which picks files,
 * starts a batch or launches the archiver. The handlers save the screen in slot 2 before the
 * picker covers it, and BackToMenu restores it on every way out. The chosen text file lives in
 * app.vars.CommentFile, where the batch finds it later.
 */
#include "comments/comments_menu.h"

#include <string>

#include "app/run_child.h"
#include "comments/comment_batch.h"
#include "comments/comments_texts.h"
#include "comments/stamp_texts.h"
#include "picker/file_picker.h"
#include "ui/hot_zones.h"
#include "ui/key_input.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"
#include "workflows/frame_boxes.h"
#include "workflows/workflow_frame.h"

namespace comments {

using namespace ui;

namespace {

const workflows::WorkflowMenu kCommentsMenu = {
    .kind = workflows::ZipCommentsKind,
    .title = kMenuTitle,
    .titleCol = 33,
    .items = kMenuItems,
    .itemCol = 32,
    .promptLine = false,
    .bar = kCommentsBar,
    .zones = &kCommentsZones,
    .helpSection = kHelpSection,
    .directorySlot = app::ZipupTargetPath,
    .offersFix = true,
    .offersPassword = false,
};

// The confirmed flag is dropped, so callers judge the outcome by the returned name or by the
// selection count.
std::string Pick(app::App& app, picker::PickerMode mode, int dirSlot) {
  bool confirmed = true;
  std::string chosen;
  picker::PickFiles(app.ui, app.selection, mode, app.defaults[dirSlot], confirmed, chosen);
  return chosen;
}

void BackToMenu(app::App& app) {
  app.ui.con().Window(kWholeScreen);
  RestoreScreen(app.ui, 2);
}

void SelectTextFile(app::App& app) {
  SaveScreen(app.ui, 2);
  std::string chosen = Pick(app, picker::ChooseText, app::PkzipPath);
  if (!chosen.empty() && chosen[0] == picker::NoChoice[0]) {
    app.vars.CommentFile = app.defaults[app::StampFilespec];
  } else {
    // The picker pads a name to twelve characters; a file is opened by the name alone.
    chosen.erase(chosen.find_last_not_of(' ') + 1);
    // Nothing is put between the two parts, so the directory slot has to end in its own separator.
    app.vars.CommentFile = app.defaults[app::PkzipPath] + chosen;
    if (app.vars.CommentFile.size() > app::kSlotMax) app.vars.CommentFile.resize(app::kSlotMax);
  }
  BackToMenu(app);
  // Drawn after BackToMenu, since the restored screen would otherwise cover it with the picture
  // from before the pick.
  workflows::ArchiveNameBox(app, workflows::ZipCommentsKind);
}

void StampOrStrip(app::App& app, StampComment& comment) {
  picker::Selection& marked = app.selection;
  // Marks left from an earlier pick must not count as this one's.
  marked.SelectedCount = 0;
  SaveScreen(app.ui, 2);
  std::string target = Pick(app, picker::MarkZips, app::ZipupTargetPath);
  // A single mark goes by its own name, because the list form of RunCommentBatch expects two or
  // more.
  if (marked.SelectedCount == 1) target = marked.SelectedNames[1];
  if (marked.SelectedCount > 1) target = std::string(kListTarget);
  if (marked.SelectedCount > 0) {
    KeyCode choice = AskStampOrStrip(app);
    if (choice == kStampChoice || choice == kStripChoice)
      RunCommentBatch(app, target, static_cast<char>(choice), comment);
  }
  BackToMenu(app);
}

void EnterComments(app::App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  SaveScreen(ui, 2);
  std::string chosen = Pick(app, picker::ChooseZip, app::ZipupTargetPath);
  if (chosen.size() > app::kSlotMax) chosen.resize(app::kSlotMax);
  if (chosen.size() < 2) {
    BackToMenu(app);
    return;
  }
  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.TextColor(Cyan);
  con.ClrScr();
  const std::string program = app.defaults[app::PkzipPath] + std::string(kArchiver);
  const std::string tail = " " + app.defaults[app::ZipupTargetPath] + chosen + std::string(kCommentSwitch);
  if (!app::RunChild(app, program, tail)) {
    ErrorLine(ui);
    PressAnyKey(ui, PromptKind::Continue);
  }
  BackToMenu(app);
}

void ResetCommentFile(app::App& app) {
  // Once the defaults have been edited, the default comment file replaces one picked earlier with
  // "1".
  app.vars.CommentFile = app.defaults[app::StampFilespec];
  workflows::ArchiveNameBox(app, workflows::ZipCommentsKind);
}

}  // namespace

KeyCode AskStampOrStrip(app::App& app) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  con.Window(kWholeScreen);
  if (ui.VideoMode == 3) con.TextBackground(Blue);
  con.TextColor(Yellow);
  std::string count = std::to_string(app.selection.SelectedCount);
  // Right-aligns the count in three columns: 7 gets two blanks, 12 gets one. The size test keeps
  // the unsigned subtraction from wrapping for longer numbers.
  WriteAt(ui, 47, 14, std::string(count.size() < 3 ? 3 - count.size() : 0, ' ') + count);
  ClearArea(ui, {19, 5, 65, 12}, Cyan);
  DrawBox(ui, {21, 7, 63, 10}, Red, White);
  WriteAt(ui, 23, 8, kStampOrStripLine);
  WriteAt(ui, 24, 9, kStampOrStripStars);
  if (ui.MouseInUse) MouseSetPos(ui, CellPointer(42, 12));
  for (;;) {
    // A button still held from the click before must not be taken as the answer.
    WaitMouseRelease(ui);
    KeyCode k = ReadKeyCode(ui, kStampOrStripZones);
    // An extended key is no answer; its scan code must not pass for a digit or a letter
    // (Alt+N comes as 0 and 49, the code of "1").
    if (k == 0) {
      // Takes the scan code that follows the 0 off the queue, so that the next pass starts at a
      // fresh key.
      con.ReadKey();
      continue;
    }
    if (k == kEsc || k == '1' || k == '2' || k == 'Q' || k == 'q') return k;
  }
}

void ZipCommentsMenu(app::App& app) {
  app.vars.CommentFile = app.defaults[app::StampFilespec];
  // Lives as long as the menu and is captured by reference, which holds because WorkflowFrame runs
  // the handlers before this function returns.
  StampComment comment;
  workflows::WorkflowHandlers handlers;
  handlers.item = [&comment](app::App& a, KeyCode& k) {
    switch (k) {
      case '1': SelectTextFile(a); break;
      case '2': StampOrStrip(a, comment); break;
      case '3': EnterComments(a); break;
      // "4" comes here as well: handing Esc back through k is what leaves the menu.
      default: k = kEsc; break;
    }
  };
  handlers.afterDefaults = ResetCommentFile;
  workflows::WorkflowFrame(app, kCommentsMenu, handlers);
}

}  // namespace comments
