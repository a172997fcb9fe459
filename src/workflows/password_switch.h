#pragma once
// The password switch of F9 and the box that shows the password before a run.
#include "app/app_state.h"

namespace workflows {

void TogglePassword(app::App& app);
// asking: "Do You Wish To Continue" and a Y/N answer; else a 2-second notice, always yes.
bool ConfirmPassword(app::App& app, bool asking);

}  // namespace workflows
