/*
 * Draws a one-line field, reads the new text straight into the default's slot and brings it into
 * the form the editor lists. An empty line puts the old value back and skips the clean-up for
 * typed text.
 */
#include "defaults_editor/default_text_field.h"

#include <string>

#include "pc/dos_typed_folder.h"
#include "ui/line_input.h"
#include "ui/toolkit.h"

namespace defaults_editor {

namespace {
constexpr size_t kTextLimit = 35;
constexpr size_t kPaddedWidth = 36;
constexpr const char* kTitle = "ENTER TEXT";
constexpr const char* kBrackets = ">                                    <";
constexpr ui::Rect kFieldFrame{20, 4, 60, 6};
constexpr ui::Rect kFieldCover{5, 4, 70, 7};
}  // namespace

void EnterDefaultText(app::App& app, int slot) {
  // Slots outside the path and parameter range, such as the password, are ignored before anything
  // is drawn.
  if (slot < app::PkzipPath || slot > app::StampFilespec) return;
  ui::Ui& ui = app.ui;
  pc::Console& con = ui.con();
  ui::DrawBox(ui, kFieldFrame, ui.VideoMode == 7 ? ui::Black : ui::Blue, ui::Brown);
  con.TextColor(ui::Yellow);
  ui::WriteAt(ui, 35, 4, kTitle);
  ui::WriteAt(ui, 21, 5, kBrackets);
  con.WriteLn();
  con.TextColor(ui::White);
  ui::WriteAt(ui, 22, 5, std::string(kPaddedWidth, ' '));
  con.GotoXY(22, 5);
  ui::SetCursor(ui, true);
  con.TextColor(ui::White);

  std::string& value = app.defaults[slot];
  const std::string kept = value;
  value = ui::LineInput(ui, kTextLimit);
  if (value.empty()) {
    value = kept;
  } else {
    const bool isPath = slot <= app::UnzipTargetPath;
    if (isPath) {
      std::string dosForm = pc::TypedFolderInDosForm(ui.pc.dos, value);
      // A DOS form over 35 characters is dropped and the text stays as typed.
      if (dosForm.size() <= kTextLimit) value = std::move(dosForm);
    }
    // Only spaces typed is a deliberate empty value, not a kept one.
    std::erase(value, ' ');
    // The backslash can bring a 35-character path to 36, which still fits the padded width. An
    // empty path gets none, since a lone backslash would mean the root directory.
    if (isPath && !value.empty() && value.back() != '\\') value.push_back('\\');
  }
  ui::SetCursor(ui, false);
  if (value.size() < kPaddedWidth) value.resize(kPaddedWidth, ' ');

  ui::ClearArea(ui, kFieldCover, ui::Black);
  con.Window(ui::kWholeScreen);
}

}  // namespace defaults_editor
