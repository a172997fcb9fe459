#include <gtest/gtest.h>

#include "app/app_state.h"
#include "screens/install_screens.h"

namespace {

// A screen left out of the table is a main-menu choice that silently does nothing.
TEST(InstallScreens, FillsEveryScreenOfTheMainMenu) {
  app::MenuScreens s;
  screens::InstallScreens(s);
  EXPECT_TRUE(s.createZip);
  EXPECT_TRUE(s.unzip);
  EXPECT_TRUE(s.makeExe);
  EXPECT_TRUE(s.comments);
  EXPECT_TRUE(s.orderForm);
  EXPECT_TRUE(s.editDefaults);
  EXPECT_TRUE(s.showHelp);
}

}  // namespace
