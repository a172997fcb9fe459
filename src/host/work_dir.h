#pragma once
// A private directory beside the files a program writes, for everything the child programs
// make on the way (their own temporary files too, which a stopped child leaves behind). Being
// on the same file system, a finished file leaves it by a rename; whatever is left is removed.
#include <cstdint>
#include <string>

namespace host {

class WorkDir {
 public:
  // Under `parent`, named ".<stem>-XXXXXX"; ok() is false when it cannot be made, and
  // error() says why.
  WorkDir(const std::string& parent, const std::string& stem);
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  ~WorkDir();

  bool ok() const { return !path_.empty(); }
  const std::string& error() const { return error_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The sizes of the files in it, added up: what the programs run in it have written.
  uint64_t Bytes() const;

 private:
  std::string path_;
  std::string error_;
};

}  // namespace host
