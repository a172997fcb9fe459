#pragma once
// Hands the main menu the ZIP comments menu.
#include "app/app_state.h"

namespace comments {

void InstallCommentsScreens(app::MenuScreens& screens);

}  // namespace comments
