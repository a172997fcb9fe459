#pragma once
// Real files for the DOS tests: a temporary directory tree, and a host wrapper that counts
// listings and stats and can make a directory unreadable even for root.
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/posix_files.h"
#include "pc/host_files.h"

namespace pc {
inline void PrintTo(DosError e, std::ostream* os) {
  *os << "DosError(" << static_cast<int>(e) << ")";
}
}  // namespace pc

namespace dostest {

namespace fs = std::filesystem;

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (fs::temp_directory_path() / "velmore-dos-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(tmpl).string();
  }
  ~TempTree() {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root_, ec))
      if (!e.is_symlink(ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string operator/(const std::string& rel) const { return root_ + "/" + rel; }

  void Dir(const std::string& rel) const { fs::create_directories(*this / rel); }
  void File(const std::string& rel, const std::string& content = "") const {
    fs::create_directories(fs::path(*this / rel).parent_path());
    std::ofstream(*this / rel, std::ios::binary) << content;
  }
  void ReadOnly(const std::string& rel) const { ::chmod((*this / rel).c_str(), 0444); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(*this / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return fs::symlink_status(*this / rel, ec).type() != fs::file_type::not_found;
  }
  // Moves a directory's time an hour back, so that its stamp is trusted.
  void Age(const std::string& rel) const {
    struct timeval tv[2];
    ::gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= 3600;
    tv[1] = tv[0];
    ::utimes((*this / rel).c_str(), tv);
  }

 private:
  std::string root_;
};

// The real file system, with a count of listings per directory and of stats, and
// directories that refuse to be listed.
class CountingFiles final : public pc::HostFiles {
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
  pc::DosError Open(const std::string& p, pc::HostOpenMode m, int& h) override {
    return real_.Open(p, m, h);
  }
  pc::DosError Read(int h, void* b, size_t n, size_t& g) override { return real_.Read(h, b, n, g); }
  pc::DosError Write(int h, const void* b, size_t n, size_t& w) override {
    return real_.Write(h, b, n, w);
  }
  pc::DosError Seek(int h, int64_t o, int w, int64_t& p) override { return real_.Seek(h, o, w, p); }
  pc::DosError StatOpen(int h, pc::HostEntry& o) override { return real_.StatOpen(h, o); }
  pc::DosError SetModTime(int h, const pc::HostTime& t) override { return real_.SetModTime(h, t); }
  pc::DosError Close(int h) override { return real_.Close(h); }
  pc::DosError Erase(const std::string& p) override { return real_.Erase(p); }
  pc::DosError Rename(const std::string& a, const std::string& b) override {
    return real_.Rename(a, b);
  }
  pc::DosError Replace(const std::string& p, std::string_view c, bool priv) override {
    return real_.Replace(p, c, priv);
  }
  pc::DosError FreeSpace(const std::string& p, uint64_t& b) override {
    return real_.FreeSpace(p, b);
  }
  pc::DosError RealPathOf(int h, const std::string& p, std::string& out) override {
    return real_.RealPathOf(h, p, out);
  }
  pc::DosError CreateTemporary(const std::string& p, int& h) override {
    return real_.CreateTemporary(p, h);
  }
  pc::DosError Publish(int h, std::string& p) override { return real_.Publish(h, p); }
  pc::DosError Abandon(int h) override { return real_.Abandon(h); }
  pc::DosError CopyRange(int f, int t, uint64_t n, uint64_t& c) override {
    return real_.CopyRange(f, t, n, c);
  }
  pc::DosError CopyAttributes(int f, int t) override { return real_.CopyAttributes(f, t); }
  pc::DosError Sync(int h) override { return real_.Sync(h); }
  pc::DosError SyncDirectory(const std::string& d) override { return real_.SyncDirectory(d); }
  pc::DosError RenameReplacing(const std::string& a, const std::string& b) override {
    return real_.RenameReplacing(a, b);
  }

 private:
  host::PosixFiles real_;
};

}  // namespace dostest
