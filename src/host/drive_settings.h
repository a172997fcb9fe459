#pragma once
// The drive table of the machine: C: is "/", and VELMORE_DRIVES adds drives or replaces
// them. Its value is a list of LETTER=DIRECTORY entries separated by ';':
//
//   VELMORE_DRIVES="D=/home/me/data;E=/mnt/usb"
//
// The letter is A-Z in either case; the directory is an absolute path to an existing
// directory (links in it are resolved). Blanks around an entry and around its letter are
// ignored, as are empty entries; a directory cannot hold ';'. An entry without '=', a
// letter that is not one letter or is given twice, a relative path, a path that is not a
// directory: the value is refused with a message that names the entry.
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace host {

bool DriveTableFromEnvironment(pc::DriveTable& out, std::string& error);
// The same for a value given directly (nullptr: the variable is not set).
bool DriveTableFromValue(const char* value, pc::DriveTable& out, std::string& error);

}  // namespace host
