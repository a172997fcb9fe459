// Host paths back to the DOS paths a program would type for them.
#include <algorithm>

#include "pc/dos.h"
#include "pc/dos_path_text.h"

namespace pc {

DosError Dos::DosPathOf(const std::string& hostPath, std::string& dosPath) const {
  if (hostPath.empty() || hostPath.front() != '/') return DosError::PathNotFound;
  const std::vector<std::string> comps = HostComponents(hostPath);
  int best = -1;
  size_t bestLen = 0;
  for (size_t d = 0; d < drives_.size(); ++d) {
    if (drives_[d].root.empty()) continue;
    std::vector<std::string> root = HostComponents(drives_[d].root);
    if (root.size() > comps.size() || !std::equal(root.begin(), root.end(), comps.begin()))
      continue;
    if (best < 0 || root.size() > bestLen) {
      best = static_cast<int>(d);
      bestLen = root.size();
    }
  }
  if (best < 0) return DosError::InvalidDrive;
  std::vector<std::string> parts(comps.begin() + static_cast<ptrdiff_t>(bestLen), comps.end());
  std::string out{static_cast<char>('A' + best), ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name;
    if (DosError e = DosNameOf(HostPathOf(best, parts, i), parts[i], name); e != DosError::None)
      return DosError::PathNotFound;
    if (i > 0) out += '\\';
    out += name;
  }
  dosPath = std::move(out);
  return DosError::None;
}

}  // namespace pc
