#pragma once
// unzip reads its archive argument as a wildcard pattern and has no way to escape one:
// "w[1].zip" opens w1.zip. An archive whose name holds a wildcard character is handed
// over through a symbolic link with a plain name in a private temporary directory.
#include <optional>
#include <string>

#include "host/private_link.h"

namespace archivers {

class UnzipName {
 public:
  explicit UnzipName(const std::string& hostPath);

  // False when the link could not be made.
  bool ok() const { return !arg_.empty(); }
  // What to pass to unzip.
  const std::string& arg() const { return arg_; }

 private:
  std::optional<host::PrivateLink> link_;
  std::string arg_;
};

}  // namespace archivers
