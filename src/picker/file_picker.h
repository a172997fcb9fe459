#pragma once
// Lists one directory by mask, 24 names a page, to choose one name, mark several, or look.
#include <string>
#include <string_view>

#include "picker/selection.h"
#include "ui/ui_state.h"

namespace picker {

enum PickerMode : int {
  MarkFiles = 0,
  ChooseUnzip = 1,
  ChooseConvert = 2,
  ChooseZip = 3,
  ChooseText = 4,
  ViewNames = 5,
  MarkZips = 6,
};

inline constexpr int kListingMax = 256;

// confirmed: callers set it to true; it becomes false when the user leaves with ESC, with
// SPACE on the last page or with "*". chosenName: see the modes.
void PickFiles(ui::Ui& ui, Selection& selection, PickerMode mode, std::string_view directory,
               bool& confirmed, std::string& chosenName);

}  // namespace picker
