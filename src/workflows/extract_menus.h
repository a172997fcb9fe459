#pragma once
// The Unzip and Make EXE menus: choose one archive, then extract it or make it a program.
#include "app/app_state.h"

namespace workflows {

void UnzipMenu(app::App& app);
void MakeExeMenu(app::App& app);

// The items.
void SelectUnzipFile(app::App& app);
void UnzipFile(app::App& app);
void SelectConvertFile(app::App& app);
void ConvertZipToExe(app::App& app);

}  // namespace workflows
