#pragma once
#include "app/app_state.h"

namespace app {

// F3 of every screen that offers it; the caller's screen is in the slot.
void RunDosShell(App& app, int slot);

}  // namespace app
