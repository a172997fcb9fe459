#pragma once
// The screen texts of the workflow frame and its boxes.
#include <array>
#include <string_view>

namespace workflows {

// One string of an F-key bar: a key label (colour 15) or what it does (colour 14).
struct BarString {
  std::string_view text;
  bool key;
};

inline constexpr std::array<BarString, 14> kCreateZipBar = {{
    {"  F3", true}, {"-DOS SHELL", false}, {"   ", false}, {" F4", true},
    {"-FIX ZIP FILE", false}, {"    ", false}, {"F5", true}, {"-CHG.DEF.", false},
    {"    ", false}, {"F6", true}, {"-VIEW", false}, {"    ", false}, {"F10", true},
    {"-HELP  ", false},
}};

inline constexpr std::array<BarString, 14> kUnzipBar = {{
    {"  F3", true}, {"-DOS SHELL", false}, {"      ", false}, {"F4", true},
    {"-FIX ZIP", false}, {"     ", false}, {"F5", true}, {"-CHG.DEF.", false},
    {"     ", false}, {"F6", true}, {"-VIEW", false}, {"     ", false}, {"F10", true},
    {"-HELP  ", false},
}};

inline constexpr std::array<BarString, 11> kMakeExeBar = {{
    {"  F3", true}, {"-DOS SHELL", false}, {"          ", false}, {"F5", true},
    {"-CHG.DEF.", false}, {"          ", false}, {"F6", true}, {"-VIEW", false},
    {"           ", false}, {"F10", true}, {"-HELP  ", false},
}};

inline constexpr std::string_view kPromptLine = "Please Enter Your Choice : ";
inline constexpr int kPromptCol = 28;
inline constexpr int kPromptRow = 8;

// Row 11, below the menu box.
inline constexpr std::string_view kNoticeLine = "Choose an item, a function key or a path";
inline constexpr int kNoticeCol = 22;
inline constexpr int kNoticeRow = 11;

inline constexpr std::string_view kPathsTitle = " DEFAULT    PATHS ";
// Labels of rows 16 to 21 of the default-paths box.
inline constexpr std::array<std::string_view, 6> kPathLabels = {
    " PKZIP(c) PROGRAM  PATH: ", " ZIPUP FILE SOURCE PATH: ", " ZIPUP FILE TARGET PATH: ",
    " UNZIP FILE SOURCE PATH: ", " UNZIP FILE TARGET PATH: ", " DOS SHELL  PATH & FILE: ",
};

// A row-13 box: its label and where its value goes.
struct NameBox {
  std::string_view label;
  int labelCol;
  int valueCol;
};

inline constexpr NameBox kSourceSpecBox = {" SOURCE FILESPEC : >            < ", 3, 23};
// By menu kind, 1 to 4.
inline constexpr std::array<NameBox, 4> kArchiveNameBoxes = {{
    {" ZIP FILE NAME - : >            < ", 46, 66},
    {" EXTRACT -- FROM :  >            < ", 24, 45},
    {" MAKE *.EXE FROM :  >            < ", 24, 45},
    {" COMMENT TXT FILE:  >                                       < ", 10, 31},
}};

inline constexpr std::string_view kPasswordQuestion = "Do You Wish To Continue   (Y/N) ";
inline constexpr std::string_view kPasswordNotice = "   UNZIP Will -EXTRACT- Using:  ";
inline constexpr std::string_view kPasswordField = "     PASSWORD = >            <";

// Messages for the exit codes of a test run; each is 34 characters.
struct ExitCodeEntry {
  int first, last;
  std::string_view text;
};

inline constexpr std::array<ExitCodeEntry, 8> ExitCodeMessages = {{
    {1, 1, "WARNING!  FAILED CRC/PASSWORD/ETC."},
    {2, 3, "ERROR(S)! EXIST IN THE --ZIPFILE--"},
    {4, 8, "INSUFFICIENT MEMORY FOR OPERATION!"},
    {9, 9, "     ZIPFILE(S) -- NOT FOUND!     "},
    {10, 10, " BAD/ILLEGAL PARAMETERS SPECIFIED "},
    {11, 11, "    NO FILES FOUND TO PROCESS!    "},
    {50, 50, "   DISK FULL! NOT ENOUGH SPACE!   "},
    {51, 51, "    UNEXPECTED EOF IN ZIPFILE!    "},
}};

}  // namespace workflows
