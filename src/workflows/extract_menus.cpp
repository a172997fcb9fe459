/*
 * Supplies two menus to the shared workflow frame: one extracts an archive, the other turns an
 * archive into a program. Each is a constant settings record plus an item handler built from a
 * select function and a run function. Selecting stores the picked name in app.vars; running
 * changes to the default directory, builds the command tail and starts the archiver. The items
 * save the menu into screen slot 2 first and put it back before control returns to the frame's key
 * loop.
 */
#include "workflows/extract_menus.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "picker/file_picker.h"
#include "ui/hot_zones.h"
#include "ui/toolkit.h"
#include "workflows/archiver_runs.h"
#include "workflows/command_tails.h"
#include "workflows/frame_boxes.h"
#include "workflows/password_switch.h"
#include "workflows/workflow_frame.h"

namespace workflows {

using namespace ui;

namespace {

constexpr std::array<std::string_view, 3> kUnzipItems = {"1. SELECT ZIP FILE", "2. UNZIP FILE",
                                                         "3. QUIT"};
constexpr std::array<std::string_view, 3> kMakeExeItems = {
    "1. SELECT ZIP FILE", "2. CONVERT ZIP to EXE", "3. QUIT"};

const WorkflowMenu kUnzipMenu = {
    .kind = UnzipKind,
    .title = "THE UNZIPPER MENU",
    .titleCol = 33,
    .items = kUnzipItems,
    .itemCol = 32,
    .promptLine = true,
    .bar = kUnzipBar,
    .zones = &kUnzipZones,
    .helpSection = "**unzip**",
    .directorySlot = app::UnzipSourcePath,
    .offersFix = true,
    .offersPassword = true,
};

// The directory slot is the zipup target path, the same default that the picker and the conversion
// use, so the frame's view and test keys look where the archive to convert is chosen.
const WorkflowMenu kMakeExeMenu = {
    .kind = MakeExeKind,
    .title = "THE MAKE EXE MENU",
    .titleCol = 33,
    .items = kMakeExeItems,
    .itemCol = 32,
    .promptLine = true,
    .bar = kMakeExeBar,
    .zones = &kMakeExeZones,
    .helpSection = "**make exe**",
    .directorySlot = app::ZipupTargetPath,
    .offersFix = false,
    .offersPassword = false,
};

// The chosen name, padded or NoChoice, whatever it holds, up to 80 characters.
void ChooseInto(app::App& app, picker::PickerMode mode, int dirSlot, std::string& name, int kind) {
  SaveScreen(app.ui, 2);
  bool confirmed = true;
  std::string chosen;
  picker::PickFiles(app.ui, app.selection, mode, app.defaults[dirSlot], confirmed, chosen);
  if (chosen.size() > app::kSlotMax) chosen.resize(app::kSlotMax);
  name = chosen;
  app.ui.con().Window(kWholeScreen);
  RestoreScreen(app.ui, 2);
  // The restore brings back the box with the previous name, so the new name has to be drawn after
  // it. Slot 2 keeps the old picture until the next save.
  ArchiveNameBox(app, kind);
}

// Counterpart of the SaveScreen at the start of a run; the success and failure paths both end
// here.
void EndRun(app::App& app) {
  app.ui.con().Window(kWholeScreen);
  RestoreScreen(app.ui, 2);
}

// Item digits: the last one is QUIT.
template <void (*Select)(app::App&), void (*Run)(app::App&)>
void Items(app::App& app, KeyCode& k) {
  switch (k) {
    case '1': Select(app); break;
    case '2': Run(app); break;
    // k refers to the frame's own variable, so kEsc ends its loop once this handler returns. The
    // frame passes only '1' to '3' for three items, which leaves '3' for this case.
    default: k = kEsc; break;
  }
}

}  // namespace

void SelectUnzipFile(app::App& app) {
  ChooseInto(app, picker::ChooseUnzip, app::UnzipSourcePath, app.vars.ExtractName, UnzipKind);
}

void UnzipFile(app::App& app) {
  Ui& ui = app.ui;
  SaveScreen(ui, 2);
  BlankScreen(app);
  const bool inSource = ChangeDir(ui, WithoutLastChar(app.defaults[app::UnzipSourcePath]));
  // With asking false the box is a timed notice that returns true, so withPassword simply equals
  // PasswordOn. The notice also appears when the directory change has failed.
  const bool withPassword = app.vars.PasswordOn && ConfirmPassword(app, false);
  if (!inSource) {
    ErrorLine(ui);
    PressAnyKey(ui, PromptKind::Continue);
  } else {
    RunArchiver(app, "pkunzip.exe", UnzipTail(app, withPassword));
  }
  EndRun(app);
}

void SelectConvertFile(app::App& app) {
  ChooseInto(app, picker::ChooseConvert, app::ZipupTargetPath, app.vars.ConvertName, MakeExeKind);
}

void ConvertZipToExe(app::App& app) {
  Ui& ui = app.ui;
  SaveScreen(ui, 2);
  const bool inTarget = ChangeDir(ui, WithoutLastChar(app.defaults[app::ZipupTargetPath]));
  BlankScreen(app);
  if (!inTarget) {
    ErrorLine(ui);
    PressAnyKey(ui, PromptKind::Continue);
  } else {
    RunArchiver(app, "zip2exe.exe", MakeExeTail(app));
  }
  EndRun(app);
}

void UnzipMenu(app::App& app) {
  WorkflowHandlers handlers;
  handlers.item = Items<SelectUnzipFile, UnzipFile>;
  WorkflowFrame(app, kUnzipMenu, handlers);
}

void MakeExeMenu(app::App& app) {
  WorkflowHandlers handlers;
  handlers.item = Items<SelectConvertFile, ConvertZipToExe>;
  WorkflowFrame(app, kMakeExeMenu, handlers);
}

}  // namespace workflows
