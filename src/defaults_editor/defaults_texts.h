#pragma once
// The texts and places of the defaults editor's screen.
#include <array>
#include <cstdint>
#include <string_view>

#include "app/defaults.h"
#include "pc/rect.h"
#include "ui/mouse.h"

namespace defaults_editor {

// Row n of the editor shows slot n of the defaults on screen row 8 + n.
inline constexpr std::array<std::string_view, app::kSlotCount> kRowLabels = {
    " PKZIP(c) PROGRAM  PATH: ", " ZIPUP FILE SOURCE PATH: ", " ZIPUP FILE TARGET PATH: ",
    " UNZIP FILE SOURCE PATH: ", " UNZIP FILE TARGET PATH: ", " DOS SHELL  PATH & FILE: ",
    " ZIPUP  FILE  PARAMETER: ", " UNZIP  FILE  PARAMETER: ", " VIEW   FILE  PARAMETER: ",
    " COMMENT STAMP FILESPEC: ", " ZIP/UNZIP  -  PASSWORD: ",
};
inline constexpr int kRowCount = app::kSlotCount;
inline constexpr int kFirstRow = 9;  // screen row of row 1
inline constexpr int kLabelCol = 10;
inline constexpr int kValueCol = 35;
inline constexpr size_t kValueWidth = 36;  // every value is padded to cover this much

inline constexpr std::string_view kTitle = " DEFAULT    PARAMETERS ";
inline constexpr int kTitleCol = 30;
inline constexpr pc::Rect kEditorBox{9, 8, 73, 20};

// The key bar on row 24 from column 5, each piece in its colour.
struct BarPiece {
  std::string_view text;
  uint8_t colour;
};
inline constexpr int kBarCol = 5, kBarRow = 24;
inline constexpr std::array<BarPiece, 13> kKeyBar = {{
    {"  F3", 15}, {"-DOS SHELL", 14}, {"   ", 14}, {" CRSR U/D", 11}, {"-SELECT", 11},
    {"    ", 11}, {"ENTER", 11}, {"-EDIT", 11}, {"    ", 11}, {"F10", 15},
    {"-HELP    ", 14}, {"ESC", 15}, {"-QUIT  ", 14},
}};

// The markers a right click shows, on row 24.
inline constexpr int kLeftMarkerCol = 4, kRightMarkerCol = 78;
inline constexpr uint8_t kMarkerChar = 24;  // an up-arrow

inline constexpr std::string_view kSaveQuestion = "SAVE DEFAULTS TO ZIP PRGM. DIR  (Y/N) : ";
inline constexpr int kSaveQuestionCol = 20, kSaveQuestionRow = 6;

// Where the pointer is put: after the help, for the save question, and on leaving.
inline constexpr ui::PointerPos kPointerAfterHelp{312, 180};
inline constexpr ui::PointerPos kPointerAtAnswer{496, 40};

inline constexpr std::string_view kHelpSection = "**chg defs**";
inline constexpr int kEditorSlot = 3;

}  // namespace defaults_editor
