#include "archivers/info_zip/unzip_name.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace archivers {

UnzipName::UnzipName(const std::string& hostPath) {
  const size_t cut = hostPath.find_last_of('/');
  const std::string base = cut == std::string::npos ? hostPath : hostPath.substr(cut + 1);
  if (base.find_first_of("*?[") == std::string::npos) {
    arg_ = hostPath;
    return;
  }
  std::string plain = base;
  for (char& c : plain) {
    if (c == '*' || c == '?' || c == '[' || c == ']') c = '_';
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/velmore-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) return;
  tempDir_ = buf.data();
  const std::string link = tempDir_ + "/" + plain;
  if (::symlink(hostPath.c_str(), link.c_str()) == 0) arg_ = link;
}

UnzipName::~UnzipName() {
  if (tempDir_.empty()) return;
  if (!arg_.empty()) ::unlink(arg_.c_str());
  ::rmdir(tempDir_.c_str());
}

}  // namespace archivers
