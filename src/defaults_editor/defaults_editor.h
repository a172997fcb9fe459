#pragma once
// The defaults editor: the eleven defaults on one screen, edited in place and saved to
// the settings file on request.
#include "app/app_state.h"

namespace defaults_editor {

// Pads every slot with blanks to the width the editor shows; StripSpaces undoes it.
void PadDefaults(app::App& app);

// The caller saves and restores its own screen around the call.
void EditDefaults(app::App& app);

// Fills the menus' defaults hook.
void InstallDefaultsEditorScreens(app::MenuScreens& screens);

}  // namespace defaults_editor
