#pragma once
// The box in which the user types a new password, shown as one asterisk per character.
#include "app/app_state.h"

namespace defaults_editor {

// Sets CurrentPassword and the Password default to what is typed; Enter on an empty line,
// or on a line with a blank, keeps the password in force.
void EnterPassword(app::App& app);

}  // namespace defaults_editor
