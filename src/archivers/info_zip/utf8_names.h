#pragma once
// zip stores a name as UTF-8, with the flag that tells every reader so, only after it has
// switched its character type to the locale named en_US.UTF-8; where that locale is not
// installed it stores every name as bytes of no known encoding. The locale every system
// has, C.UTF-8, serves under that name: a private directory holds it as en_US.UTF-8, and
// zip finds it there through LOCPATH. A name that is not valid UTF-8 keeps its bytes.
#include <optional>
#include <string>
#include <vector>

#include "host/private_link.h"

namespace archivers {

// unzip writes a name flagged UTF-8 as it is stored only in a UTF-8 locale; in any other
// it writes "#U00e9" for each letter that is not ASCII. The locale every system has.
void ExtractNamesAsStored(std::vector<std::string>& env);

class Utf8Names {
 public:
  Utf8Names();  // makes the directory when the system lacks the locale

  // LOCPATH for zip's environment, when the directory was needed and made.
  void AddTo(std::vector<std::string>& env) const;

 private:
  std::optional<host::PrivateLink> locale_;
};

}  // namespace archivers
