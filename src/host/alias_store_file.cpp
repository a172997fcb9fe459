/*
 * Settle and Check take the same path: Lock opens and locks a file of its own, Load refreshes
 * memory_ unless the store on disk is the one last read, and Write trims memory_, writes a new
 * file and renames it over the store. Load and Write need the descriptor from Lock, because the
 * count of writes is kept in that locked file. loaded_ and generation_ tell which file memory_
 * matches, and memory_ goes on serving Settle when a step fails. Closing the descriptor releases
 * the lock.
 */
#include "host/alias_store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/user_folder.h"
#include "host/write_all.h"

namespace host {

namespace {

constexpr int64_t kLargestStore = int64_t{64} << 20;  // anything larger is no store of ours
constexpr int kLockTries = 400;                       // 5 ms apart: two seconds in all

struct DirId {
  uint64_t device = 0, inode = 0;
  int64_t bornNs = 0;
};

bool IdentifyDirectory(const std::string& dir, DirId& out) {
  // With flags 0 statx follows a symbolic link, so a directory reached through a link gets the
  // identity of its target.
  struct statx sx {};
  if (::statx(AT_FDCWD, dir.c_str(), 0, STATX_INO | STATX_TYPE | STATX_BTIME, &sx) != 0 ||
      !S_ISDIR(sx.stx_mode))
    return false;
  // The major number goes in the upper 32 bits, the minor in the lower: 8 and 1 give 0x800000001.
  // FileId takes st_dev instead, and the two are not compared.
  out.device = (uint64_t{sx.stx_dev_major} << 32) | sx.stx_dev_minor;
  out.inode = sx.stx_ino;
  out.bornNs = (sx.stx_mask & STATX_BTIME)
                   ? int64_t{sx.stx_btime.tv_sec} * 1000000000 + sx.stx_btime.tv_nsec
                   : 0;
  return true;
}

// The same directory as the stored one, else a later one on a reused inode.
bool SameDirectory(const StoredDirectory& d, const DirId& id, const std::string& path) {
  if (d.device != id.device || d.inode != id.inode) return false;
  // Birth times decide alone when both are known, so a renamed directory still matches; with
  // either one 0 the path has to be equal.
  if (d.bornNs != 0 && id.bornNs != 0) return d.bornNs == id.bornNs;
  return d.path == path;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

AliasStoreFile::AliasStoreFile(std::string folder)
    : folder_(std::move(folder)),
      file_(folder_ + "/" + kFileName),
      lockFile_(folder_ + "/" + kLockName) {}

int AliasStoreFile::Lock(std::string& why) {
  if (folder_.empty()) {
    why = "no home directory is known";
    return -1;
  }
  int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // Only a missing file or folder is worth a second try. MakeUserFolder may leave its own reason
  // in why, which the errno text below must not replace.
  if (fd < 0 && errno == ENOENT && MakeUserFolder(folder_, why))
    fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (why.empty()) why = Errno(lockFile_);
    return -1;
  }
  // Another process holds the lock only while it reads or writes the store; one that
  // was stopped there must not stop us too.
  for (int i = 0; i < kLockTries; ++i) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    struct timespec pause {
      0, 5000000
    };
    ::nanosleep(&pause, nullptr);
  }
  why = Errno(lockFile_);
  ::close(fd);
  return -1;
}

namespace {
uint64_t WriteCount(int lock) {
  // A newly created lock file is empty, so the short read counts as 0 writes.
  uint64_t n = 0;
  return ::pread(lock, &n, sizeof n, 0) == static_cast<ssize_t>(sizeof n) ? n : 0;
}
}  // namespace

bool AliasStoreFile::Load(int lock, std::string& why) {
  const uint64_t generation = WriteCount(lock);
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno != ENOENT) {
      why = Errno(file_);
      return false;
    }
    // Removed since, or never written: what this process keeps in memory goes on.
    if (loaded_.size >= 0) memory_ = {};
    // The size goes back to -1, which Check takes as no store on disk and answers with a first
    // write.
    loaded_ = {};
    return true;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = Errno(file_);
    ::close(fd);
    return false;
  }
  FileId id{st.st_dev, st.st_ino, st.st_size,
            int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  // memory_ already stands for this file, together with changes a failed Write left there, so the
  // file must not be parsed over it.
  if (id == loaded_ && generation == generation_) {
    ::close(fd);
    return true;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kLargestStore) {
    why = file_ + " is no store of short names";
    ::close(fd);
    return false;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  ::close(fd);
  ParseAliasStore(text, memory_);  // a bad tail is dropped; the next write mends the file
  loaded_ = id;
  generation_ = generation;
  return true;
}

bool AliasStoreFile::Write(int lock, std::string& why) {
  BoundAliasStore(memory_, kMaxDirectories, kMaxNames);
  // The temporary file lies in the store's folder because rename cannot cross file systems.
  // mkostemp replaces the six X in place, so temp then holds the real name.
  std::string temp = file_ + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    why = Errno(temp);
    return false;
  }
  const std::string text = FormatAliasStore(memory_);
  struct stat st {};
  bool ok = WriteAll(fd, text.data(), text.size()) == text.size() && ::fstat(fd, &st) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    why = Errno(file_);
    ::unlink(temp.c_str());
    return false;
  }
  // Taken by fstat before the rename, which changes neither inode, size nor modification time, so
  // the next Load recognises this process's own store and skips reading it.
  loaded_ = {st.st_dev, st.st_ino, st.st_size,
             int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  generation_ = WriteCount(lock) + 1;
  if (::pwrite(lock, &generation_, sizeof generation_, 0) !=
      static_cast<ssize_t>(sizeof generation_))
    generation_ = 0;  // read again next time
  return true;
}

void AliasStoreFile::Settle(const std::string& dir,
                            const std::function<void(pc::KeptAliases& kept)>& settle) {
  DirId id;
  // A directory without an identity gets an empty list, and what settle puts there is dropped.
  if (!IdentifyDirectory(dir, id)) {
    pc::KeptAliases none;
    settle(none);
    return;
  }
  std::string why;
  int lock = Lock(why);
  const bool usable = lock >= 0 && Load(lock, why);
  if (!usable) failed_ = true;

  // Stale entries go: the same inode now another directory, or, where no birth time tells
  // a moved directory from a new one, another directory at this path. The directory's own
  // is found.
  bool changed = false;
  StoredDirectory* mine = nullptr;
  size_t at = 0;
  for (size_t i = 0; i < memory_.dirs.size(); ++i) {
    StoredDirectory& d = memory_.dirs[i];
    bool same = SameDirectory(d, id, dir);
    bool stale = !same && ((d.device == id.device && d.inode == id.inode) ||
                           (d.path == dir && (d.bornNs == 0 || id.bornNs == 0)));
    // A second entry that matches the same directory is dropped as well; the first one stays.
    if (stale || (same && mine)) {
      changed = true;
      continue;
    }
    if (at != i) memory_.dirs[at] = std::move(d);
    if (same) mine = &memory_.dirs[at];
    ++at;
  }
  memory_.dirs.resize(at);
  size_t mineAt = mine ? static_cast<size_t>(mine - memory_.dirs.data()) : 0;

  pc::KeptAliases kept = mine ? mine->aliases : pc::KeptAliases{};
  settle(kept);
  mine = mine ? &memory_.dirs[mineAt] : nullptr;
  if (!mine && !kept.empty()) {
    memory_.dirs.push_back(StoredDirectory{id.device, id.inode, id.bornNs, 0, dir, {}});
    mine = &memory_.dirs.back();
    changed = true;
  }
  if (mine && (mine->aliases != kept || mine->path != dir)) {
    changed = true;
    mine->aliases = std::move(kept);
    mine->path = dir;
    // The write count rises below, so a change made at writes 7 is stamped 8 and the store is
    // written with 8. BoundAliasStore orders directories by this stamp.
    mine->used = memory_.writes + 1;
    if (mine->aliases.empty())
      memory_.dirs.erase(memory_.dirs.begin() + (mine - memory_.dirs.data()));
  }
  if (changed) {
    ++memory_.writes;
    if (usable && !Write(lock, why)) failed_ = true;
  }
  if (lock >= 0) ::close(lock);
}

bool AliasStoreFile::Check(std::string& why) {
  int lock = Lock(why);
  if (lock < 0) return false;
  bool ok = Load(lock, why);
  if (ok && loaded_.size < 0)
    ok = Write(lock, why);  // a first store, so that a full disk shows now
  ::close(lock);
  if (!ok) failed_ = true;
  return ok;
}

}  // namespace host
