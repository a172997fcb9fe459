#pragma once
// A symbolic link of a name we choose, in a new directory of our own under the temporary
// directory, for handing a child program a path under another name. Both go with it.
#include <string>
#include <string_view>

namespace host {

class PrivateLink {
 public:
  // The link `name` to `target` in "<stem>-XXXXXX" under $TMPDIR (when absolute) or /tmp;
  // path() is empty when either could not be made.
  PrivateLink(const std::string& target, const std::string& name, std::string_view stem);
  PrivateLink(const PrivateLink&) = delete;
  PrivateLink& operator=(const PrivateLink&) = delete;
  ~PrivateLink();

  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }  // empty unless the link was made

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace host
