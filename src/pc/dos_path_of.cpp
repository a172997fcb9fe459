// Host paths back to the DOS paths a program would type for them.
#include <algorithm>

#include "pc/dos.h"
#include "pc/dos_path_text.h"

namespace pc {

// Finds the drive whose directory holds the path, drops the bestLen leading components it covers
// and has DosNameOf name each one left. dosPath is written only on success, so a caller's string
// survives a failure.
DosError Dos::DosPathOf(const std::string& hostPath, std::string& dosPath) const {
  if (hostPath.empty() || hostPath.front() != '/') return DosError::PathNotFound;
  const std::vector<std::string> comps = HostComponents(hostPath);
  size_t bestLen = 0;
  const int best = DriveHolding(comps, bestLen);
  if (best < 0) return DosError::InvalidDrive;
  std::vector<std::string> parts(comps.begin() + static_cast<ptrdiff_t>(bestLen), comps.end());
  std::string out{static_cast<char>('A' + best), ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name;
    if (DosError e = DosNameOf(HostPathOf(best, parts, i), parts[i], name); e != DosError::None)
      return DosError::PathNotFound;
    // The root's backslash is already in out, so a drive's own directory gives just "C:\".
    if (i > 0) out += '\\';
    out += name;
  }
  dosPath = std::move(out);
  return DosError::None;
}

}  // namespace pc
