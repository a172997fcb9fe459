/*
 * Polls the printer's status and shows the error box, which saves nothing beneath it, so the
 * caller must save and restore the screen around it.
 */
#include <string>

#include "order_form/order_form.h"
#include "ui/mouse.h"
#include "ui/toolkit.h"

namespace order_form {

using namespace ui;

namespace {
constexpr int kStatusTries = 5;
constexpr int kStatusWaitMs = 5;
constexpr int kPrinterNumber = 0;
constexpr Rect kErrorBox{16, 16, 66, 20};
constexpr Rect kErrorText{17, 17, 66, 19};
}  // namespace

bool PrinterReady(Ui& ui) {
  uint8_t status = 0;
  for (int i = 0; i < kStatusTries; ++i) {
    status = ui.pc.lpt1.ReadStatus(kPrinterNumber);
    ui.con().Delay(kStatusWaitMs);
    // The whole byte must equal the ready value; otherwise the loop ends after 5 tries of 5 ms,
    // about 25 ms.
    if (status == pc::kPrinterReady) break;
  }
  return status == pc::kPrinterReady;
}

void PrinterErrorBox(Ui& ui) {
  pc::Console& con = ui.con();
  DrawBox(ui, kErrorBox, Red, White);
  con.Window(kErrorText);
  con.Write(std::string(14, ' ') + "PRINTER/PORT ERROR!!");
  con.WriteLn();
  con.WriteLn();
  // This is row 3, the window's last, so a line feed after it would scroll the first message away.
  con.Write(std::string(11, ' ') + "PRESS Any Key To Continue!");
  AlertChirp(ui);
  WaitKeyOrButton(ui);
  if (ui.MouseInUse) {
    con.Delay(750);
    WaitMouseRelease(ui);
  }
}

}  // namespace order_form
