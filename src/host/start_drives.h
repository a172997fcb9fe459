#pragma once
// The drive table velmore runs with. With VELMORE_DRIVES set, that table as it says (see
// drive_settings.h). Without it: C: is "/", D: the folder velmore was started in (none
// when that is "/"), so every path of the start is short, and V: velmore's own per-user
// folder, whose root holds the response file and a saved velmore.cfg.
#include <string>

#include "pc/dos.h"

namespace host {

inline constexpr char kStartDrive = 'D';
inline constexpr char kOwnDrive = 'V';

struct StartDrives {
  pc::DriveTable table;
  char ownDrive = '\0';  // the letter of the per-user folder; none with VELMORE_DRIVES
};

// The table without VELMORE_DRIVES; ownFolder empty: no drive of its own.
pc::DriveTable DefaultDriveTable(const std::string& startDir, const std::string& ownFolder);
// velmoreDrives is the variable's value (nullptr: not set).
bool ChooseStartDrives(const char* velmoreDrives, const std::string& startDir,
                       const std::string& ownFolder, StartDrives& out, std::string& error);

}  // namespace host
