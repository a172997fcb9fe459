/*
 * Runs the archiver programs as child processes and reports how they went. A command lets the user
 * pick archives, blanks the screen for the child's output, builds a tail and starts the program
 * from the PkzipPath directory. FixArchive and ViewArchive handle one archive through RunArchiver,
 * while TestArchives loops over the marked ones and looks at each exit code itself.
 */
#include "workflows/archiver_runs.h"

#include <cstdint>

#include "app/run_child.h"
#include "picker/file_picker.h"
#include "ui/toolkit.h"
#include "workflows/command_tails.h"
#include "workflows/frame_texts.h"

namespace workflows {

using namespace ui;

namespace {

// PickFiles in a choosing mode; the chosen name as the picker gives it, up to 80 characters.
std::string ChooseOne(app::App& app, picker::PickerMode mode, std::string_view dir) {
  bool confirmed = true;
  std::string chosen;
  picker::PickFiles(app.ui, app.selection, mode, dir, confirmed, chosen);
  if (chosen.size() > app::kSlotMax) chosen.resize(app::kSlotMax);
  return chosen;
}

}  // namespace

void BlankScreen(app::App& app) {
  pc::Console& con = app.ui.con();
  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.TextColor(Cyan);
  con.ClrScr();
}

std::string WithoutLastChar(std::string_view path) {
  return std::string(path.substr(0, path.empty() ? 0 : path.size() - 1));
}

// The result tells only whether the program started, not whether it succeeded. The prompt comes in
// both cases, so the output can be read before the caller redraws.
bool RunArchiver(app::App& app, std::string_view program, std::string_view tail) {
  std::string path = app.defaults[app::PkzipPath] + std::string(program);
  const bool started = app::RunChild(app, path, tail);
  if (!started) ErrorLine(app.ui);
  PressAnyKey(app.ui, PromptKind::Continue);
  return started;
}

std::string_view MessageForExitCode(int code) {
  // Both ends of a range belong to it, and the first range that holds the code wins.
  for (const auto& m : ExitCodeMessages)
    if (m.first <= code && code <= m.last) return m.text;
  return {};
}

void TestArchives(app::App& app, std::string_view dir, bool withPassword) {
  Ui& ui = app.ui;
  pc::Console& con = ui.con();
  bool confirmed = true;
  std::string chosen;
  picker::PickFiles(ui, app.selection, picker::MarkZips, dir, confirmed, chosen);
  const std::string program = app.defaults[app::PkzipPath] + "pkunzip.exe";
  // Marked names are counted from 1, so the loop includes SelectedCount itself.
  for (int i = 1; i <= app.selection.SelectedCount; ++i) {
    const std::string& name = app.selection.SelectedNames[i];
    // Four characters or fewer leave no room for a name in front of an extension such as .ZIP.
    if (name.size() <= 4) continue;
    BlankScreen(app);
    if (!app::RunChild(app, program, TestTail(app, withPassword, dir, name))) {
      ErrorLine(ui);
      PressAnyKey(ui, PromptKind::Continue);
      // The remaining archives would need the same program, so one failed start ends the loop.
      break;
    }
    const int code = ui.pc.ExitCode() & 0xFF;
    // An archive that tests without error passes with no pause; only a nonzero code stops for a
    // key.
    if (code == 0) continue;
    con.WriteLn();
    con.TextColor(LightRed);
    con.WriteLn();
    std::string_view message = MessageForExitCode(code);
    if (!message.empty()) {
      con.Write(std::string(23, ' '));
      con.Write(message);
      con.WriteLn();
    }
    con.TextColor(Cyan);
    PressAnyKey(ui, PromptKind::Continue);
  }
  if (app.selection.SelectedCount > 0) PressAnyKey(ui, PromptKind::Finished);
}

void FixArchive(app::App& app, std::string_view dir) {
  std::string name = ChooseOne(app, picker::ChooseZip, dir);
  // A name shorter than 2 characters counts as no choice, and nothing runs.
  if (name.size() < 2) return;
  BlankScreen(app);
  // The archive's directory must become the current one before the repair program starts; if that
  // fails, the program is not run.
  if (!ChangeDir(app.ui, WithoutLastChar(dir))) {
    ErrorLine(app.ui);
    PressAnyKey(app.ui, PromptKind::Continue);
    return;
  }
  RunArchiver(app, "pkzipfix.exe", " " + std::string(dir) + name);
}

void ViewArchive(app::App& app, std::string_view dir) {
  std::string name = ChooseOne(app, picker::ChooseZip, dir);
  if (name.size() < 2) return;
  BlankScreen(app);
  RunArchiver(app, "pkzip.exe",
              " " + app.defaults[app::ViewParameter] + " " + std::string(dir) + name);
}

void BrowseDefaultDirectory(app::App& app, std::string_view dir) {
  bool confirmed = true;
  std::string chosen;
  picker::PickFiles(app.ui, app.selection, picker::ViewNames, dir, confirmed, chosen);
}

}  // namespace workflows
