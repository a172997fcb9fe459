#pragma once
// Real files for the DOS tests: a temporary directory tree (support::TempDir), and a host
// wrapper that counts listings and stats and can make a directory unreadable even for root.
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "pc/host_files.h"
#include "support/passing_files.h"
#include "support/temp_dir.h"

namespace pc {
inline void PrintTo(DosError e, std::ostream* os) {
  *os << "DosError(" << static_cast<int>(e) << ")";
}
}  // namespace pc

namespace dostest {

// The real file system, with a count of listings per directory and of stats, and
// directories that refuse to be listed.
class CountingFiles final : public support::PassingFiles {
 public:
  std::map<std::string, int> lists;
  int stats = 0;
  std::set<std::string> unreadable;
  // When set, every directory shows this stamp, as when changes fall within one tick.
  std::optional<pc::DirStamp> frozenStamp;

  pc::DosError List(const std::string& dir, pc::HostListing& out) override {
    ++lists[dir];
    if (unreadable.count(dir)) return pc::DosError::AccessDenied;
    return real_.List(dir, out);
  }
  pc::DosError Stat(const std::string& p, pc::HostEntry& o) override {
    ++stats;
    return real_.Stat(p, o);
  }
  pc::DosError Stamp(const std::string& d, pc::DirStamp& o) override {
    pc::DosError e = real_.Stamp(d, o);
    if (e == pc::DosError::None && frozenStamp) o = *frozenStamp;
    return e;
  }
};

}  // namespace dostest
