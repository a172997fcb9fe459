/*
 * Runs the form as a loop over a saved screen. The frame and key labels are drawn once,
 * WriteOrderForm fills the inside, and a print key sends the same form to the printer until Esc
 * ends the loop. The caller's screen is saved under 2 before any drawing and put back last.
 */
#include "order_form/order_form.h"

#include <string>

#include "ui/hot_zones.h"
#include "ui/key_input.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace order_form {

using namespace ui;

namespace {

constexpr Rect kFormFrame{2, 2, 79, 22};
// Pixel (312, 200) lies one row below the grid; the driver keeps the pointer on row 25.
constexpr PointerPos kFormPointer = CellPointer(40, 26);

const KeySet kFormKeys = {kEsc, kRepairKey, 0};

void DrawOrderForm(Ui& ui) {
  pc::Console& con = ui.con();
  con.Window(kWholeScreen);
  con.TextBackground(Black);
  con.ClrScr();
  DrawBox(ui, kFormFrame, LightCyan, White);
  con.TextColor(Yellow);
  WriteAt(ui, 30, 2, "PRODUCT  REGISTRATION");

  con.TextBackground(Blue);
  con.GotoXY(5, 24);
  WriteKeyLabel(con, "  F4", "-PRINT");
  // The label texts and these blanks make 4 + 6 + 48 + 3 + 12 = 73 characters, the length of the
  // rule drawn above the bar.
  con.Write(std::string(48, ' '));
  WriteKeyLabel(con, "ESC", "-Main Menu  ");
  con.TextBackground(Black);
  con.TextColor(Cyan);
  WriteAt(ui, 5, 23, std::string(73, '_'));
}

}  // namespace

void OrderForm(Ui& ui) {
  pc::Console& con = ui.con();
  SaveScreen(ui, 2);
  DrawOrderForm(ui);
  WriteOrderForm(ui, kToScreen);
  KeyCode k = 0;
  do {
    if (ui.MouseInUse) MouseSetPos(ui, kFormPointer);
    k = ReadChoice(ui, kOrderFormZones, kFormKeys);
    // An extended key takes two reads: F4 gives 0 first, and its scan code must be fetched here
    // before the tests below.
    if (k == 0) k = con.ReadKey();
    if (k == kScanF4 || k == kRepairKey) WriteOrderForm(ui, kToPrinter);
  } while (k != kEsc);
  RestoreScreen(ui, 2);
}

void InstallOrderFormScreens(app::MenuScreens& screens) {
  screens.orderForm = [](app::App& app) { OrderForm(app.ui); };
}

}  // namespace order_form
