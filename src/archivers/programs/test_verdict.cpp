#include "archivers/programs/test_verdict.h"

namespace archivers {

bool EveryEntryPassed(std::string_view unzipOutput) {
  static constexpr std::string_view kPassed = "No errors detected in compressed data of ";
  for (size_t at = 0; at < unzipOutput.size();) {
    const size_t end = unzipOutput.find('\n', at);
    const std::string_view line =
        unzipOutput.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.substr(0, kPassed.size()) == kPassed) return true;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return false;
}

int TestVerdict(const TestFindings& found) {
  const int mapped = MapUnzipExit(found.unzipCode, found.facts);
  if (!found.facts.exists) return mapped;
  if (found.structure.sound) {
    if (mapped == kExitWarning && EveryEntryPassed(found.unzipOutput)) return kExitGood;
    return mapped;
  }
  if (found.structure.cut) return kExitUnexpectedEnd;
  // unzip read on past a directory that does not hold together: the archive is at fault,
  // whatever the entries it found said.
  if (mapped == kExitGood || mapped == kExitWarning || mapped == kExitNoFiles)
    return kExitArchiveError;
  return mapped;
}

}  // namespace archivers
