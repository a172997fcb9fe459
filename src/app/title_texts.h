/*
 * Fixed screen texts that the start-up code writes at set positions on an 80-column screen. Their
 * lengths matter: the title lines are centred by length, and the others start at columns chosen by
 * the caller.
 */
#pragma once
// The texts of the title and closing screens.
#include <array>
#include <string_view>

#include "version.h"

namespace app {

// The size must follow the list: with too few lines the rest would be empty views, shown as blank
// rows. Each line may have at most 80 characters, or the centring sum wraps.
inline constexpr std::array<std::string_view, 22> kTitleLines = {
    "**** THE ZIP VELMORANTE V" VELMORE_VERSION " ****",
    "",
    "A menu-driven companion for your ZIP archiver programs",
    "",
    "Mark files in a directory list and build ZIP archives, extract",
    "them, turn them into self-extracting programs, test, view and",
    "repair them, and stamp one comment into many archives at once,",
    "all without typing an archiver command line.",
    "",
    "This program is shareware: try it free of charge for thirty days.",
    "If you keep using it, please register with the order form",
    "(choice 5 of the main menu).",
    "",
    "You may share copies freely, as long as all the files go together.",
    "",
    "",
    "This package holds the following files:",
    "",
    // Padded to one length, so the centred list lines up.
    "VELMORE       the program          ",
    "VELMORE.HLP   the help file        ",
    "VELMORE.DOC   the documentation    ",
    "SAMCOM.TXT    a sample comment file",
};

// Written from column 17, its 47 characters end at column 63, inside the inner frame that ends at
// 75.
inline constexpr std::string_view kTrademarkLine = "PKZIP(tm), PKUNZIP, PKSFX(R)  are Trademarks of";
inline constexpr std::string_view kTrademarkAddress =
    "PKWARE INC.,  100 Example Street,  Springfield,  USA";
inline constexpr std::string_view kMouseDetected = "MS COMPATIBLE MOUSE  -DETECTED!-";
inline constexpr std::string_view kMouseNotDetected = "MS COMPATIBLE MOUSE NOT DETECTED!";
// 79 characters from column 1, so it fits one row.
inline constexpr std::string_view kClosingNotice =
    "Thank you for using THE ZIP VELMORANTE.  Your archives are where you left them.";

}  // namespace app
