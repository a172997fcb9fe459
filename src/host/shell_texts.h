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

inline constexpr std::string_view kAbout =
    "A full-screen, menu-driven front end for ZIP archivers, on an 80 x 25 text\n"
    "screen with keyboard and mouse. Start it in the directory that holds your\n"
    "files; it needs a terminal of at least 80 x 25.\n";

struct MachineSetting {
  std::string_view name;
  std::string_view meaning;  // lines after the first start with a newline
};

// The environment the host reads; the program itself reads none.
inline constexpr std::array<MachineSetting, 5> kMachineSettings = {{
    {"VELMORE_DRIVES",
     "more DOS drives, or other roots for them:\n"
     "LETTER=/absolute/dir entries separated by ';',\n"
     "as in D=/home/me/data;E=/mnt/usb (C: is /)"},
    {"VELMORE_MOUSE", "off, no, 0 or false: no mouse, even where the\n"
                      "terminal reports one"},
    {"VELMORE_PRINTER", "where the order form is printed: cups (the default\n"
                        "destination, as when unset), cups:QUEUE, file:/path\n"
                        "or device:/path"},
    {"VELMORE_DEFAULT_PASSWORD", "the password the defaults fall back to when\n"
                                 "velmore.cfg holds none"},
    {"NO_COLOR", "set and not empty: the monochrome screen"},
}};

inline constexpr std::string_view kSettingsFile =
    "The settings file velmore.cfg is read from the directory velmore is started in;\n"
    "without one, every path default is that directory. The defaults editor saves it\n"
    "into the archiver programs' directory, the first default, which is the start\n"
    "directory unless you change it.\n";

inline constexpr std::string_view kShippedFiles =
    "The archiver programs and the help file are taken from that directory when it\n"
    "holds them, else from velmore's own:\n";

}  // namespace host
