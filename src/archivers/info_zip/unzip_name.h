#pragma once
// unzip reads its archive argument as a wildcard pattern and has no way to escape one:
// "w[1].zip" opens w1.zip. An archive whose name holds a wildcard character is handed
// over through a symbolic link with a plain name in a private temporary directory.
#include <string>

namespace archivers {

class UnzipName {
 public:
  explicit UnzipName(const std::string& hostPath);
  UnzipName(const UnzipName&) = delete;
  UnzipName& operator=(const UnzipName&) = delete;
  ~UnzipName();

  // False when the link could not be made.
  bool ok() const { return !arg_.empty(); }
  // What to pass to unzip.
  const std::string& arg() const { return arg_; }

 private:
  std::string arg_;
  std::string tempDir_;
};

}  // namespace archivers
