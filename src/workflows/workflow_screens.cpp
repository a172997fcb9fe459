/*
 * Stores three menu functions in the given screens object and leaves its other fields alone.
 */
#include "workflows/workflow_screens.h"

#include "workflows/create_zip_menu.h"
#include "workflows/extract_menus.h"

namespace workflows {

void InstallWorkflowScreens(app::MenuScreens& screens) {
  screens.createZip = CreateZipMenu;
  screens.unzip = UnzipMenu;
  screens.makeExe = MakeExeMenu;
}

}  // namespace workflows
