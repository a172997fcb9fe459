#pragma once
// The help viewer: one section of the help file in a box, four pages of 14 lines, and the
// section's archiver's own help.
#include <string_view>

#include "app/app_state.h"

namespace help {

// Saves the screen into storeSlot and puts it back from there on return.
void ShowHelp(app::App& app, std::string_view marker, int storeSlot);

// Fills the menus' help hook.
void InstallHelpScreens(app::MenuScreens& screens);

}  // namespace help
