#pragma once
// Hands the main menu the Create ZIP, Unzip and Make EXE menus.
#include "app/app_state.h"

namespace workflows {

void InstallWorkflowScreens(app::MenuScreens& screens);

}  // namespace workflows
