/*
 * Packs the drive table into one string and unpacks it strictly, so that a parent can pass it on
 * through the environment. HandDrivesToChildren has to run before the children start. A child then
 * calls ArchiverDriveTable, where a variable that is set but malformed is an error, not a reason
 * to fall back to VELMORE_DRIVES.
 */
#include "host/drive_handover.h"

#include <charconv>
#include <cstdlib>

#include "host/drive_settings.h"

namespace host {

std::string FormatHandedDrives(const pc::DriveTable& table) {
  std::string out;
  for (size_t d = 0; d < table.roots.size(); ++d) {
    const std::string& root = table.roots[d];
    if (root.empty()) continue;
    out += static_cast<char>('A' + d);
    out += std::to_string(root.size());
    out += ':';
    out += root;
  }
  return out;
}

bool ParseHandedDrives(std::string_view text, pc::DriveTable& out) {
  pc::DriveTable table;
  while (!text.empty()) {
    char letter = text[0];
    if (letter < 'A' || letter > 'Z') return false;
    text.remove_prefix(1);
    size_t length = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The end test stands before *end, so a text that stops after its digits is refused without
    // reading past it.
    if (ec != std::errc() || end == text.data() || end == text.data() + text.size() || *end != ':')
      return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    // The length tests come first, so text[0] exists when it is read.
    if (length == 0 || length > text.size() || text[0] != '/') return false;
    std::string& root = table.roots[static_cast<size_t>(letter - 'A')];
    if (!root.empty()) return false;
    root = text.substr(0, length);
    text.remove_prefix(length);
  }
  out = std::move(table);
  return true;
}

void HandDrivesToChildren(const pc::DriveTable& table) {
  ::setenv(kDriveTableVariable, FormatHandedDrives(table).c_str(), 1);
}

bool ArchiverDriveTable(pc::DriveTable& out, std::string& error) {
  if (const char* handed = std::getenv(kDriveTableVariable)) {
    if (ParseHandedDrives(handed, out)) return true;
    error = std::string(kDriveTableVariable) + ": not a drive table velmore wrote";
    return false;
  }
  return DriveTableFromEnvironment(out, error);
}

}  // namespace host
