/*
 * Runs the menu that marks files, names an archive and starts pkzip on them. A CreateZipVisit
 * carries the marks and the source spec from SelectFiles to CreateZip, and CreateZipMenu hands
 * both steps to WorkflowFrame as handlers. The spec decides which file argument the archiver gets.
 * Screen slot 2 is shared: each item saves the menu there first and restores it when done.
 */
#include "workflows/create_zip_menu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "picker/file_picker.h"
#include "ui/hot_zones.h"
#include "ui/toolkit.h"
#include "workflows/archiver_runs.h"
#include "workflows/command_tails.h"
#include "workflows/frame_boxes.h"
#include "workflows/password_switch.h"
#include "workflows/response_file.h"
#include "workflows/workflow_frame.h"
#include "workflows/zip_name_field.h"

namespace workflows {

using namespace ui;

namespace {

constexpr std::array<std::string_view, 4> kItems = {"1. SELECT FILES", "2. ENTER ZIP NAME",
                                                    "3. CREATE ZIP", "4. QUIT"};

const WorkflowMenu kMenu = {
    .kind = CreateZipKind,
    .title = "CREATE ZIP MENU",
    .titleCol = 34,
    .items = kItems,
    .itemCol = 34,
    .promptLine = false,
    .bar = kCreateZipBar,
    .zones = &kCreateZipZones,
    .helpSection = "**zipup**",
    .directorySlot = app::ZipupTargetPath,
    .offersFix = true,
    .offersPassword = true,
};

bool StartsWithAt(const std::string& s) { return !s.empty() && s[0] == '@'; }

// Turns the picker's result into the source spec. No choice and no marks gives *.*, a single name
// starting with @ is used as it stands, and anything else goes through the response file. So @LIST
// alone stays @LIST, while @LIST together with B.TXT gives kResponseSpec.
std::string SpecAfterMarking(const std::string& chosen, const picker::Selection& s) {
  const std::string& first = s.SelectedNames[1];
  if ((chosen.empty() || chosen == picker::NoChoice) && first.empty()) return "*.*";
  if (!StartsWithAt(first)) return std::string(kResponseSpec);
  if (s.SelectedNames[2].empty()) return first;
  return std::string(kResponseSpec);
}

// Needs a screen saved in slot 2 beforehand. The spec box is drawn again because the saved picture
// still shows the earlier spec.
void ShowSpec(app::App& app, const CreateZipVisit& visit) {
  app.ui.con().Window(kWholeScreen);
  RestoreScreen(app.ui, 2);
  SourceSpecBox(app, visit.SourceSpec);
}

}  // namespace

void SelectFiles(app::App& app, CreateZipVisit& visit) {
  SaveScreen(app.ui, 2);
  bool confirmed = true;
  std::string chosen;
  picker::PickFiles(app.ui, app.selection, picker::MarkFiles, app.defaults[app::ZipupSourcePath],
                    confirmed, chosen);
  visit.marks = app.selection;
  visit.SourceSpec = SpecAfterMarking(chosen, visit.marks);
  ShowSpec(app, visit);
}

void EnterArchiveName(app::App& app) {
  Ui& ui = app.ui;
  SaveScreen(ui, 2);
  ui.con().Window(kWholeScreen);
  ui.con().TextBackground(Black);
  // Blanks columns 20 to 61 of row 11, where the menu picture would otherwise show through.
  WriteAt(ui, 20, 11, std::string(42, ' '));
  EnterZipName(ui, app.vars.ZipName);
  ui.con().Window(kWholeScreen);
  RestoreScreen(ui, 2);
  // The restored picture holds the previous name, so the box is drawn anew.
  ArchiveNameBox(app, CreateZipKind);
}

void CreateZip(app::App& app, CreateZipVisit& visit) {
  Ui& ui = app.ui;
  SaveScreen(ui, 2);
  ui.con().Window(kWholeScreen);
  const std::string& source = app.defaults[app::ZipupSourcePath];
  std::string argument;
  if (visit.SourceSpec == kResponseSpec) {
    // The response file is named with the PkzipPath directory, not the source directory.
    argument = "@" + app.defaults[app::PkzipPath] + std::string(kResponseSpec);
    // A short list would make an archive that silently lacks files: nothing runs.
    if (!WriteResponseFile(app, visit.marks)) {
      FileDiskErrorBox(ui);
      ShowSpec(app, visit);
      return;
    }
  } else if (StartsWithAt(visit.SourceSpec)) {
    argument = "@" + source + visit.SourceSpec;
  } else {
    argument = source + "*.*";
  }
  BlankScreen(app);
  // The outcome is kept and reported only after the password step, so a refused password returns
  // without an error line.
  const bool inSource = ChangeDir(ui, WithoutLastChar(source));
  bool withPassword = false;
  if (app.vars.PasswordOn) {
    // Refusing the password cancels the run but keeps the spec and marks for another try.
    if (!ConfirmPassword(app, true)) {
      ShowSpec(app, visit);
      return;
    }
    withPassword = true;
  }
  if (!inSource) {
    ErrorLine(ui);
    PressAnyKey(ui, PromptKind::Continue);
  } else if (RunArchiver(app, "pkzip.exe", CreateZipTail(app, withPassword, argument))) {
    // Once the program has started, the visit goes back to all files, whatever its exit code. If
    // it could not start, the marks remain for a retry.
    visit.SourceSpec = "*.*";
    visit.marks = picker::Selection{};
  }
  ShowSpec(app, visit);
}

void CreateZipMenu(app::App& app) {
  CreateZipVisit visit;
  // Clears marks left in the shared selection before this visit began.
  app.selection = picker::Selection{};
  WorkflowHandlers handlers;
  // The handlers hold visit by reference, so it has to outlive the WorkflowFrame call below.
  handlers.nameBoxes = [&visit](app::App& a) {
    ArchiveNameBox(a, CreateZipKind);
    SourceSpecBox(a, visit.SourceSpec);
  };
  handlers.item = [&visit](app::App& a, KeyCode& k) {
    switch (k) {
      case '1': SelectFiles(a, visit); break;
      case '2': EnterArchiveName(a); break;
      case '3': CreateZip(a, visit); break;
      // Item 4 and any other key are rewritten to Esc through the reference, which tells the
      // caller what to act on.
      default: k = kEsc; break;
    }
  };
  WorkflowFrame(app, kMenu, handlers);
}

}  // namespace workflows
