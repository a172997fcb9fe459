#pragma once
// The one place that fills the main menu's table of screens from the rooms that draw them.
#include "app/app_state.h"

namespace screens {

// Installs every room's screens; the entry point and any test that wants the whole program
// call this rather than naming the rooms one by one.
void InstallScreens(app::MenuScreens& screens);

}  // namespace screens
