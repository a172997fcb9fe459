#pragma once
// The box in which the user types the name of the archive to create.
#include <string>

#include "ui/ui_state.h"

namespace workflows {

// Reads the name as typed (possibly empty) into name. The box stays on the screen for the
// caller's restore.
void EnterZipName(ui::Ui& ui, std::string& name);

}  // namespace workflows
