/*
 * Chooses the path unzip is given, looking for wildcards in the last path component alone.
 */
#include "archivers/info_zip/unzip_name.h"

namespace archivers {

UnzipName::UnzipName(const std::string& hostPath) {
  const size_t cut = hostPath.find_last_of('/');
  const std::string base = cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
  if (base.find_first_of("*?[") == std::string::npos) {
    arg_ = hostPath;
    return;
  }
  std::string plain = base;
  // "w[1].zip" gets a link named "w_1_.zip"; the archive itself is not renamed.
  for (char& c : plain) {
    if (c == '*' || c == '?' || c == '[' || c == ']') c = '_';
  }
  arg_ = link_.emplace(hostPath, plain, "velmore").path();
}

}  // namespace archivers
