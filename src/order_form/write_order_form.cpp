/*
 * Writes the same filled lines to the screen or the printer, with separate indents and spacing for
 * the two. The screen path only needs the text window; the printer path opens the port, asks
 * PrinterReady and then either prints or shows the error box. The port is closed after both
 * outcomes.
 */
#include <string>

#include "order_form/order_form.h"
#include "order_form/order_form_lines.h"
#include "ui/toolkit.h"

namespace order_form {

using namespace ui;

namespace {

constexpr Rect kFormText{3, 3, 78, 22};

// One blank line and 15 + 1 + 2 lines of text make 19 line feeds, which take the cursor from row 1
// to row 20, the window's last, without scrolling.
void ShowOnScreen(pc::Console& con, const OrderFormLines& lines) {
  con.WriteLn();
  for (int slot = 1; slot <= 15; ++slot) con.WriteLn(std::string(7, ' ') + lines[slot - 1]);
  con.WriteLn(std::string(15, ' ') + lines[15]);
  for (int slot = 17; slot <= 18; ++slot) con.WriteLn(std::string(31, ' ') + lines[slot - 1]);
}

// LPT1 is a text device: every line ends with CR LF.
void PrintLine(pc::PrinterPort& lpt, size_t indent, std::string_view text) {
  lpt.Write(std::string(indent, ' ') + std::string(text) + "\r\n");
}

// A full form is 4 + 5 + 20 + 1 + 2 = 32 printed lines.
void Print(pc::PrinterPort& lpt, const OrderFormLines& lines) {
  for (int i = 0; i < 4; ++i) PrintLine(lpt, 0, " ");
  for (int slot = 1; slot <= 5; ++slot) PrintLine(lpt, 11, lines[slot - 1]);
  // The field lines are double-spaced, to leave room for handwriting.
  for (int slot = 6; slot <= 15; ++slot) {
    PrintLine(lpt, 11, lines[slot - 1]);
    PrintLine(lpt, 0, " ");
  }
  PrintLine(lpt, 21, lines[15]);
  for (int slot = 17; slot <= 18; ++slot) PrintLine(lpt, 37, lines[slot - 1]);
}

}  // namespace

void WriteOrderForm(Ui& ui, int destination) {
  pc::Console& con = ui.con();
  const OrderFormLines lines = FillOrderFormLines();
  con.TextColor(Black);
  con.TextBackground(Cyan);
  con.Window(kFormText);
  if (destination == kToScreen) {
    ShowOnScreen(con, lines);
    return;
  }
  pc::PrinterPort& lpt = ui.pc.lpt1;
  lpt.Open();
  if (PrinterReady(ui)) {
    Print(lpt, lines);
  } else {
    // OrderForm still holds its caller's screen under 2, so the form itself goes under 3.
    SaveScreen(ui, 3);
    PrinterErrorBox(ui);
    RestoreScreen(ui, 3);
  }
  lpt.Close();
}

}  // namespace order_form
