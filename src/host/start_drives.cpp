/*
 * Chooses the drive table for a run, either by handing the value of VELMORE_DRIVES to
 * DriveTableFromValue or from the start directory and the per-user folder.
 */
#include "host/start_drives.h"

#include "host/drive_settings.h"

namespace host {

pc::DriveTable DefaultDriveTable(const std::string& startDir, const std::string& ownFolder) {
  pc::DriveTable table;
  // Roots count from A: as 0, so C: is 2, D: 3 and V: 21.
  table.roots[2] = "/";
  if (!startDir.empty() && startDir != "/") table.roots[kStartDrive - 'A'] = startDir;
  if (!ownFolder.empty()) table.roots[kOwnDrive - 'A'] = ownFolder;
  return table;
}

bool ChooseStartDrives(const char* velmoreDrives, const std::string& startDir,
                       const std::string& ownFolder, StartDrives& out, std::string& error) {
  out = {};
  // A variable set to nothing also goes this way; ownDrive stays '\0'.
  if (velmoreDrives) return DriveTableFromValue(velmoreDrives, out.table, error);
  out.table = DefaultDriveTable(startDir, ownFolder);
  if (!ownFolder.empty()) out.ownDrive = kOwnDrive;
  return true;
}

}  // namespace host
