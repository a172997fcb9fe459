/*
 * Passes one table by reference through the five rooms' installers in turn; a further room needs
 * its include and its call added here.
 */
#include "screens/install_screens.h"

#include "comments/comments_screens.h"
#include "defaults_editor/defaults_editor.h"
#include "help/help_viewer.h"
#include "order_form/order_form.h"
#include "workflows/workflow_screens.h"

namespace screens {

void InstallScreens(app::MenuScreens& screens) {
  order_form::InstallOrderFormScreens(screens);
  workflows::InstallWorkflowScreens(screens);
  help::InstallHelpScreens(screens);
  defaults_editor::InstallDefaultsEditorScreens(screens);
  comments::InstallCommentsScreens(screens);
}

}  // namespace screens
