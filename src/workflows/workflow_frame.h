#pragma once
// The frame the four workflow menus stand on: its drawing, its key loop and function keys.
// A menu hands the frame its settings and the handler of its numbered items.
#include <functional>
#include <span>
#include <string_view>

#include "app/app_state.h"
#include "ui/hot_zones.h"
#include "ui/key_codes.h"
#include "workflows/frame_texts.h"

namespace workflows {

enum MenuKind : int { CreateZipKind = 1, UnzipKind = 2, MakeExeKind = 3, ZipCommentsKind = 4 };

// What one menu adds to the frame.
struct WorkflowMenu {
  MenuKind kind;
  std::string_view title;
  int titleCol;
  std::span<const std::string_view> items;  // "1. ..." from row 4 down
  int itemCol;
  bool promptLine;  // "Please Enter Your Choice : " on row 8
  std::span<const BarString> bar;
  const ui::HotZoneTable* zones;
  std::string_view helpSection;
  int directorySlot;  // the default that F4, F6 and F8 work on
  bool offersFix;     // F4
  bool offersPassword;  // F9
};

struct WorkflowHandlers {
  // Carries out an item digit; the QUIT item sets the code to 27.
  std::function<void(app::App&, ui::KeyCode&)> item;
  // Draws the row-13 boxes; empty: ArchiveNameBox of the menu's kind.
  std::function<void(app::App&)> nameBoxes;
  // Runs after the frame's F5 steps, before slot 2 is saved again.
  std::function<void(app::App&)> afterDefaults;
};

void WorkflowFrame(app::App& app, const WorkflowMenu& menu, const WorkflowHandlers& handlers);

// The item digits a menu accepts: "1" up to its item count.
bool IsItemKey(const WorkflowMenu& menu, ui::KeyCode code);

}  // namespace workflows
