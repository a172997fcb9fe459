#pragma once
// The box in which the user types a new value for one of the path and parameter defaults.
#include "app/app_state.h"

namespace defaults_editor {

// Replaces default slot 1 to 10 with what is typed, without spaces, paths (slots 1 to 5)
// ending in a backslash; Enter on an empty line keeps the old value. The slot is left padded
// with spaces to 36 characters, as the defaults editor lists it.
void EnterDefaultText(app::App& app, int slot);

}  // namespace defaults_editor
