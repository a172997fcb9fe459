#pragma once
// The drive table velmore runs with, handed to the programs it starts (the archiver
// programs above all) in the variable VELMORE_DRIVE_TABLE, so that a DOS path velmore
// gives them names the same file there. Every root is written with its length before it,
// so any directory name travels whole, ';' and '=' included:
//
//   C1:/D14:/home/me/a;b/cV24:/home/me/.config/velmore
//
// (letter, length of the root in bytes, ':', the root, and the next entry right after).
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace host {

inline constexpr const char* kDriveTableVariable = "VELMORE_DRIVE_TABLE";

std::string FormatHandedDrives(const pc::DriveTable& table);
// False for anything not written by FormatHandedDrives, or a root that is not absolute.
bool ParseHandedDrives(std::string_view text, pc::DriveTable& out);
// Sets the variable in our environment, which every child program inherits.
void HandDrivesToChildren(const pc::DriveTable& table);
// What an archiver program runs with: the table handed over, else VELMORE_DRIVES.
bool ArchiverDriveTable(pc::DriveTable& out, std::string& error);

}  // namespace host
