#pragma once
// The central headers of a damaged archive that still describe their entries: each one's
// local header is where it says, with its name, method, check sum and sizes. A repair
// keeps these as they were (who made the entry, its attributes, flags, extra fields and
// comment); only the rest are rebuilt from their local headers.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "zip/headers.h"

namespace archivers {

using zip::CentralHeader;
using zip::LocalHeader;

class WholeHeaders {
 public:
  // Reads the directory of `path` where its end record puts it, or where the end record's
  // offset does when its recorded size is wrong; without an end record, the headers left
  // of a directory the file was cut in.
  static WholeHeaders Of(const std::string& path);

  // The original header of the entry with this local header, check sum and sizes.
  const CentralHeader* Find(const LocalHeader& local, uint32_t crc, uint64_t packed,
                            uint64_t size) const;
  size_t size() const { return headers_.size(); }

 private:
  using Key = std::tuple<std::string, uint16_t, uint32_t, uint64_t, uint64_t>;
  std::map<Key, CentralHeader> headers_;
};

}  // namespace archivers
