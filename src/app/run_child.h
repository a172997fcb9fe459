#pragma once
#include <string_view>

#include "app/app_state.h"

namespace app {

// Runs one program with a command tail; true when it could be started.
bool RunChild(App& app, std::string_view programPath, std::string_view tail);

}  // namespace app
