#pragma once
// The ZIP comments menu on the workflow frame, and its stamp-or-strip question.
#include "app/app_state.h"
#include "ui/key_codes.h"

namespace comments {

// Runs until the user leaves with "4" or Esc.
void ZipCommentsMenu(app::App& app);
// Over the picker's screen: returns Esc, '1', '2', 'Q' or 'q'.
ui::KeyCode AskStampOrStrip(app::App& app);

}  // namespace comments
