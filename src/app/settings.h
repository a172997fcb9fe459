#pragma once
// The settings file velmore.cfg: eleven CR LF lines, one default each.
#include <string_view>

#include "app/app_state.h"

namespace app {

bool OpenTextFile(App& app, std::string_view name, TextFileMode mode);
// For reading a file taken on trust (the settings, the help file): it opens only when the
// host's rule for such files allows (pc::HostOpenMode::ReadSettings or ReadTrusted).
bool OpenTrustedTextFile(App& app, std::string_view name, pc::HostOpenMode trust);
void LoadSettings(App& app);
void SaveSettings(App& app);
void StripSpaces(App& app);

}  // namespace app
