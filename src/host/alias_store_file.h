#pragma once
// The kept aliases of every directory velmore or an archiver program listed, in one file
// of the per-user folder, shared by all of the user's processes. A directory is known by
// device and inode, so one that is renamed or moved keeps its aliases; its birth time, or
// where the file system keeps none its path, tells it from a later directory that got the
// same inode.
//
// Each settle holds a lock on a file beside the store, reads the store when another
// process replaced it since (the lock file counts the writes: a file's inode and time can
// come back the same for another store), and writes a new store beside it and renames it into place
// when the directory's aliases changed: a reader sees a whole old or a whole new store.
// A store that cannot be locked, read or written leaves the aliases in this process's
// memory, which then keeps them for the rest of the run; a corrupt one counts as empty
// from the first bad byte on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/alias_store_format.h"
#include "pc/alias_store.h"

namespace host {

class AliasStoreFile final : public pc::AliasStore {
 public:
  static constexpr size_t kMaxDirectories = 4096;
  static constexpr size_t kMaxNames = 400000;
  static constexpr const char* kFileName = ".aliases";
  static constexpr const char* kLockName = ".aliases.lock";

  // The folder is made (0700) when the store is first written.
  explicit AliasStoreFile(std::string folder);

  void Settle(const std::string& dir,
              const std::function<void(pc::KeptAliases& kept)>& settle) override;

  // Locks, reads and, when missing, creates the store once; false with the reason when
  // that fails, so a caller can say once that aliases are kept only for this run.
  bool Check(std::string& why);
  // Whether any settle so far had to do without the file.
  bool Failed() const { return failed_; }

 private:
  struct FileId {
    uint64_t device = 0, inode = 0;
    int64_t size = -1, mtimeNs = 0;
    bool operator==(const FileId&) const = default;
  };
  int Lock(std::string& why);
  bool Load(int lock, std::string& why);
  bool Write(int lock, std::string& why);

  std::string folder_, file_, lockFile_;
  StoredAliases memory_;
  FileId loaded_;
  uint64_t generation_ = 0;  // the lock file's count of writes when memory_ was read
  bool failed_ = false;
};

}  // namespace host
