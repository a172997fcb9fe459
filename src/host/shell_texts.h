/*
 * Constant texts that the help prints unchanged, the usage also being printed with a refusal. Each
 * block ends its own last line, since PutHelp adds only the blank lines between blocks; the
 * meanings in the settings table do not, as PutSettings ends those lines itself. Much here
 * restates behaviour coded elsewhere with nothing to tie the two, so both have to change together.
 */
#pragma once
// The texts velmore prints for the shell: usage, the machine's settings, the settings file.
#include <array>
#include <string_view>

namespace host {

inline constexpr std::string_view kUsage =
    "Usage: velmore [--help | --version]\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

// The 80 x 25 repeats kMinCols and kMinRows of terminal_caps.h.
inline constexpr std::string_view kAbout =
    "A full-screen, menu-driven front end for ZIP archivers, on an 80 x 25 text\n"
    "screen with keyboard and mouse. Start it in the directory that holds your\n"
    "files; it needs a terminal of at least 80 x 25. To quit, choose 6 in the main\n"
    "menu and answer Y.\n";

// Describes the table DefaultDriveTable builds, with the letters of kStartDrive and kOwnDrive.
inline constexpr std::string_view kDrives =
    "Drives, unless VELMORE_DRIVES gives them:\n"
    "  C:  /\n"
    "  D:  the directory velmore is started in, its start-up drive (none for /)\n"
    "  V:  velmore's own directory, $XDG_CONFIG_HOME/velmore, else ~/.config/velmore\n"
    "      (made with mode 0700): the archiver programs' directory of the defaults,\n"
    "      where the response file and a saved velmore.cfg go\n"
    "A long name is seen under an 8.3 alias (MY-LON~1.TXT) that stays with it; the\n"
    "aliases are kept in velmore's own directory, or for the run alone when it\n"
    "cannot be written.\n";

struct MachineSetting {
  std::string_view name;
  // A newline at the very end would print one more line of blanks. As the text starts after 28
  // columns, 52 characters fit in an 80-column line.
  std::string_view meaning;  // lines after the first start with a newline
};

// The environment the host reads; the program itself reads none.
inline constexpr std::array<MachineSetting, 6> kMachineSettings = {{
    {"VELMORE_DRIVES",
     "the DOS drives in place of C:, D: and V: below:\n"
     "LETTER=/absolute/dir entries separated by ';',\n"
     "as in D=/home/me/data;E=/mnt/usb (C: is / still)"},
    {"VELMORE_MOUSE", "off, no, 0 or false: no mouse, even where the\n"
                      "terminal reports one"},
    {"VELMORE_PRINTER", "where the order form is printed: cups (the default\n"
                        "destination, as when unset), cups:QUEUE, file:/path\n"
                        "or device:/path"},
    {"VELMORE_DEFAULT_PASSWORD", "the password the defaults fall back to when\n"
                                 "velmore.cfg holds none"},
    {"VELMORE_ZIP_CORES", "the most zip runs pkzip.exe starts at once for a\n"
                          "new archive, 1 or more (1: one run); unset, the\n"
                          "machine's cores"},
    {"NO_COLOR", "set and not empty: the monochrome screen"},
}};

// The last sentence rests on ChooseStartDrives, which leaves ownDrive at '\0' when the variable is
// set.
inline constexpr std::string_view kSettingsFile =
    "The settings file velmore.cfg is read from the directory velmore is started in,\n"
    "else from V:. Without one, the archiver programs' directory is V:\\ and every\n"
    "other path default D:\\. The defaults editor (F5) saves it into the archiver\n"
    "programs' directory, the first default, so into V: unless you change it.\n"
    "With VELMORE_DRIVES set there is no V:; the start directory takes its place.\n";

// Ends in a colon because PutHelp adds the two directories below it. "That directory" is the
// archiver programs' one named in kSettingsFile, so this must be printed after it.
inline constexpr std::string_view kShippedFiles =
    "The archiver programs and the help file are taken from that directory when it\n"
    "holds them, else from velmore's own:\n";

}  // namespace host
