/*
 * Makes a fresh directory and then the link in it, undoing the first when the second fails.
 */
#include "host/private_link.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace host {

PrivateLink::PrivateLink(const std::string& target, const std::string& name,
                         std::string_view stem) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/" + std::string(stem) +
                    "-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) return;
  const std::string link = dir + "/" + name;
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    ::rmdir(dir.c_str());
    return;
  }
  // Set only once both steps have succeeded, so an empty dir_ tells the destructor that there is
  // nothing to remove.
  dir_ = std::move(dir);
  path_ = link;
}

PrivateLink::~PrivateLink() {
  if (dir_.empty()) return;
  ::unlink(path_.c_str());
  ::rmdir(dir_.c_str());
}

}  // namespace host
