#pragma once
// The texts of the main menu, each item exactly as long as its hot zone.
#include <array>
#include <string_view>

namespace app {

struct MenuItem {
  int row;
  std::string_view text;
};

inline constexpr std::array<MenuItem, 6> kMainMenuItems = {{
    {9, "1. CREATE ZIP FILES"},
    {10, "2. UNZIP (EXTRACT) ZIP"},
    {11, "3. CONVERT *.ZIP to *.EXE"},
    {12, "4. ZIP FILE COMMENTS"},
    {13, "5. PRINT THE ORDER FORM"},
    {14, "6. QUIT"},
}};
inline constexpr int kMainMenuItemCol = 29;

inline constexpr std::string_view kMainMenuTitle = "THE ZIP VELMORANTE  -  MAIN MENU";
inline constexpr int kMainMenuTitleRow = 6;
// The notice speaks of clicks only where the mouse is read.
inline constexpr std::string_view kMainMenuNotice = "Type a number, or click an item or a key.";
inline constexpr std::string_view kMainMenuKeysNotice = "Type a number, or press one of the keys below.";

}  // namespace app
