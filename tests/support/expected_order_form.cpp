/*
 * Puts together the expected printout from the field slots here and the heading, sender and
 * address texts of order_form. Those shared texts are taken as given, so a comparison checks their
 * placing, not their wording.
 */
#include "support/expected_order_form.h"

#include "order_form/order_form_lines.h"

namespace vpc {

namespace {
std::string Spaces(size_t n) { return std::string(n, ' '); }
}  // namespace

// Built on the first call and kept, so the reference stays valid for the caller.
const std::vector<std::string>& OrderFormFieldSlots() {
  static const std::vector<std::string> slots = {
      "NAME       : ________________________       DISK MEDIA TYPE",
      "STREET     : ________________________     5.25\" ____  3.5\" ____",
      "CITY/STATE : ________________________",
      "ZIP        : ____________                  MOUSE - TYPE/BRAND",
      Spaces(42) + std::string(20, '_'),
      "COMPUTER : _________________________",
      "PRINTER  : _________________________",
      " ",
      "VIDEO DISPLAY-CRT/CARD : ______________________________________",
      " ",
  };
  return slots;
}

// Each slot is followed by a blank line, so the ten slots make 20 lines. A blank line is not
// empty: it holds at least one space before its CR LF.
std::string ExpectedOrderFormPrint() {
  std::vector<std::string> lines(4, " ");
  for (std::string_view h : order_form::kOrderFormHeading) lines.push_back(Spaces(11) + std::string(h));
  lines.push_back(Spaces(11) + " ");
  for (const std::string& f : OrderFormFieldSlots()) {
    lines.push_back(Spaces(11) + f);
    lines.push_back(" ");
  }
  lines.push_back(Spaces(21) + std::string(order_form::kOrderFormSender));
  for (std::string_view a : order_form::kOrderFormAddress) lines.push_back(Spaces(37) + std::string(a));
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

}  // namespace vpc
