/*
 * Holds the fixed wording of the comments menu, its key bar and its question, plus the archiver's
 * command-line pieces.
 */
#pragma once
// The ZIP comments menu's texts.
#include <array>
#include <string_view>

#include "workflows/frame_texts.h"

namespace comments {

inline constexpr std::string_view kMenuTitle = "ZIP COMMENTS MENU";
// The digits must match the cases of the item handler in ZipCommentsMenu.
inline constexpr std::array<std::string_view, 4> kMenuItems = {
    "1. SELECT TXT FILE", "2. STAMP/STRIP ZIP(S)", "3. ENTER COMMENTS", "4. QUIT"};
inline constexpr std::string_view kHelpSection = "**zip comments**";

// True marks a key's name, false a label or gap.
inline constexpr std::array<workflows::BarString, 14> kCommentsBar = {{
    {"  F3", true}, {"-DOS SHELL", false}, {"  ", false}, {"  F4", true},
    {"-FIX ZIP FILE", false}, {"    ", false}, {"F5", true}, {"-CHG.DEF.", false},
    {"    ", false}, {"F6", true}, {"-VIEW", false}, {"    ", false}, {"F10", true},
    {"-HELP  ", false},
}};

// Written from column 23, its 38 characters end at 60, inside the box's right edge at 63.
inline constexpr std::string_view kStampOrStripLine = " 1 = STAMP    2 = STRIP       Q = QUIT";
inline constexpr std::string_view kStampOrStripStars = "*  *  *  *  *  *  *  *  *  *  *  *  *";

// The archiver and its comment switch, for typing a comment into one archive.
inline constexpr std::string_view kArchiver = "pkzip.exe";
// The leading blank separates the switch from the archive name.
inline constexpr std::string_view kCommentSwitch = " -z";

}  // namespace comments
