#pragma once
// The boxes of the workflow frame; they change nothing but the screen.
#include <string_view>

#include "app/app_state.h"

namespace workflows {

void StatusLine(app::App& app, int kind);
void DefaultPathsBox(app::App& app);
void SourceSpecBox(app::App& app, std::string_view spec);
void ArchiveNameBox(app::App& app, int kind);

}  // namespace workflows
