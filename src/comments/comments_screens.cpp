/*
 * Plugs the ZIP comments menu into the main menu's screens.
 */
#include "comments/comments_screens.h"

#include "comments/comments_menu.h"

namespace comments {

void InstallCommentsScreens(app::MenuScreens& screens) { screens.comments = ZipCommentsMenu; }

}  // namespace comments
