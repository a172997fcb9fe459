/*
 * Walks the output line by line and ties the "testing:" lines to directory positions purely by
 * counting them, so a total other than the caller's makes the whole result void.
 */
#include "archivers/repair/tested_entries.h"

namespace archivers {

std::optional<std::vector<size_t>> DamagedEntries(std::string_view unzipOutput, size_t entries) {
  static constexpr std::string_view kTesting = "    testing: ";
  std::vector<size_t> damaged;
  size_t seen = 0;
  for (size_t at = 0; at < unzipOutput.size();) {
    size_t end = unzipOutput.find('\n', at);
    if (end == std::string_view::npos) end = unzipOutput.size();
    std::string_view line = unzipOutput.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kTesting.size()) != kTesting) continue;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    const bool ok = line.size() >= 3 && line.substr(line.size() - 3) == " OK";
    if (!ok) damaged.push_back(seen);
    // Counted for good and bad lines alike: OK, bad, OK gives {1}.
    ++seen;
  }
  if (seen != entries) return std::nullopt;
  return damaged;
}

}  // namespace archivers
