#pragma once
// The settings file velmore.cfg: eleven CR LF lines, one default each.
#include <string_view>

#include "app/app_state.h"

namespace app {

bool OpenTextFile(App& app, std::string_view name, TextFileMode mode);
void LoadSettings(App& app);
void SaveSettings(App& app);
void StripSpaces(App& app);

}  // namespace app
