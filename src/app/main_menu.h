#pragma once
#include "app/app_state.h"
#include "ui/key_codes.h"

namespace app {

// Returns when the user has confirmed QUIT.
void MainMenu(App& app);
ui::KeyCode ConfirmQuit(App& app);

}  // namespace app
