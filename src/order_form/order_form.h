#pragma once
// The registration order form: shown from the main menu, printed on LPT1 with F4.
#include "app/app_state.h"
#include "ui/ui_state.h"

namespace order_form {

enum Destination : int { kToScreen = 0, kToPrinter = 1 };

// Returns when the user presses Esc or clicks its label, with the caller's screen back.
void OrderForm(ui::Ui& ui);
void WriteOrderForm(ui::Ui& ui, int destination);
// The BIOS status of printer 0, asked up to five times.
bool PrinterReady(ui::Ui& ui);
// Leaves the key that closed it waiting.
void PrinterErrorBox(ui::Ui& ui);

// Item 5 of the main menu.
void InstallOrderFormScreens(app::MenuScreens& screens);

}  // namespace order_form
