#pragma once
// The state of one run of the program, created by the entry point and passed down.
#include <functional>
#include <string>
#include <string_view>

#include "app/defaults.h"
#include "app/text_file.h"
#include "picker/selection.h"
#include "ui/ui_state.h"

namespace app {

// What the machine's settings give the program at start.
struct MachineDefaults {
  // The password the defaults fall back to when none is stored.
  std::string builtInPassword;
  // velmore's own folder as a DOS path ("V:\\"), or empty when it has none: the built-in
  // PkzipPath, and where velmore.cfg is read when the start folder holds none.
  std::string ownFolder;
};

// The screens the main menu opens; each is set once the screen exists.
struct MenuScreens {
  std::function<void(struct App&)> createZip, unzip, makeExe, comments, orderForm, editDefaults;
  std::function<void(struct App&, std::string_view section, int slot)> showHelp;
};

struct App {
  App(ui::Ui& u, MachineDefaults m) : ui(u), machine(std::move(m)) {}
  ui::Ui& ui;
  MachineDefaults machine;
  Defaults defaults;
  WorkingVariables vars;
  TextFile text;  // the one shared text file
  picker::Selection selection;
  int InitialVideoMode = 3;
  MenuScreens screens;
};

}  // namespace app
