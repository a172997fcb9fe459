#pragma once
// The run from start-up to shutdown.
#include "app/app_state.h"

namespace app {

// The whole run; returns the program's exit code, always 0.
int ProgramEntry(App& app);
void StartUp(App& app);
void SelectVideoMode(App& app);
void TitleScreen(App& app);
void ExitScreen(App& app);

}  // namespace app
