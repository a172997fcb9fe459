#pragma once
// The text of the order form, one string per line as it goes to the screen and the printer.
#include <array>
#include <string>
#include <string_view>

namespace order_form {

inline constexpr int kOrderFormSlots = 20;
inline constexpr int kFilledSlots = 18;

// Slots 1 to 20 are [0] to [19]; 19 and 20 stay empty.
using OrderFormLines = std::array<std::string, kOrderFormSlots>;

// Slots 1 to 18 filled, the rest empty.
OrderFormLines FillOrderFormLines();

// Our own texts: the heading (slots 1 to 4), where to send the form (16) and the address
// (17, 18). The screen writes the heading after 7 blanks in a 76-column window, the sender
// line after 15 and the address after 31, so none of them may wrap.
inline constexpr std::array<std::string_view, 4> kOrderFormHeading = {
    "THE ZIP VELMORANTE V3.3  --  REGISTRATION ORDER FORM",
    "Registered users receive the latest version on disk, the printed",
    "manual and a year of help by mail.  Please fill in every line and",
    "send the form together with your registration fee.",
};
inline constexpr std::string_view kOrderFormSender = "Please mail this form with your payment to:";
inline constexpr std::array<std::string_view, 2> kOrderFormAddress = {
    "VELMORANTE SOFTWARE, REGISTRATIONS",
    "200 Sample Avenue, Riverton, USA",
};

}  // namespace order_form
