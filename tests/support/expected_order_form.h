#pragma once
// The order form as the printer must receive it, built from its layout line by line.
#include <string>
#include <vector>

namespace vpc {

// Slots 6 to 15 of the form.
const std::vector<std::string>& OrderFormFieldSlots();
// The 32 lines with CR LF ends.
std::string ExpectedOrderFormPrint();

}  // namespace vpc
