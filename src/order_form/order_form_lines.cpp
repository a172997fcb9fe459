/*
 * Builds the form's text with index i holding slot i + 1, using blanks to line up the right-hand
 * column and underscores as places to fill in.
 */
#include "order_form/order_form_lines.h"

namespace order_form {

namespace {

std::string Blanks(size_t n) { return std::string(n, ' '); }
std::string Blank(size_t n) { return std::string(n, '_'); }

}  // namespace

OrderFormLines FillOrderFormLines() {
  OrderFormLines lines{};
  for (size_t i = 0; i < kOrderFormHeading.size(); ++i) lines[i] = kOrderFormHeading[i];
  lines[4] = " ";
  lines[5] = "NAME       : " + Blank(24) + Blanks(7) + "DISK MEDIA TYPE";
  lines[6] = "STREET     : " + Blank(24) + Blanks(5) + "5.25\" " + Blank(4) + "  3.5\" " + Blank(4);
  lines[7] = "CITY/STATE : " + Blank(24);
  // The title starts after 13 + 12 + 18 = 43 characters and is 18 long; the 20 underscores on the
  // next line start after 42, so they reach one column past it on both sides.
  lines[8] = "ZIP        : " + Blank(12) + Blanks(18) + "MOUSE - TYPE/BRAND";
  lines[9] = Blanks(42) + Blank(20);
  lines[10] = "COMPUTER : " + Blank(25);
  lines[11] = "PRINTER  : " + Blank(25);
  lines[12] = " ";
  lines[13] = "VIDEO DISPLAY-CRT/CARD : " + Blank(38);
  lines[14] = " ";
  lines[15] = kOrderFormSender;
  lines[16] = kOrderFormAddress[0];
  lines[17] = kOrderFormAddress[1];
  return lines;
}

}  // namespace order_form
