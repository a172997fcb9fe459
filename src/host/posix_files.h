#pragma once
// The DOS layer's file system on Linux: POSIX calls, local time through the C library,
// every descriptor close-on-exec so child programs inherit none.
#include <string>
#include <vector>

#include "pc/host_files.h"

namespace host {

// How an entry of a directory counts for DOS, from the type its directory record gives
// (DT_*). Only a link, or an entry of a file system that records no types, is looked at
// (in dirFd, following links); Other is not listed.
pc::HostFileType ListedType(int dirFd, const char* name, unsigned char dType);

// Renames `from` to `to` unless something is there (EEXIST). Where the file system cannot
// refuse to replace on rename, a link and an unlink do it, since a link refuses too; only a
// directory, which cannot be linked, is looked for first. 0 or the errno.
int RenameWithoutReplacing(const std::string& from, const std::string& to);
// Makes a directory's entries durable, a rename into it among them. 0 or the errno.
int SyncDirectoryAt(const std::string& dir);

class PosixFiles final : public pc::HostFiles {
 public:
  PosixFiles();
  // Where the shipped data files are looked for instead of beside the running binary.
  void SetShippedDirectories(std::vector<std::string> dirs) { shippedDirs_ = std::move(dirs); }

  pc::DosError List(const std::string& dir, pc::HostListing& out) override;
  pc::DosError Stat(const std::string& path, pc::HostEntry& out) override;
  pc::DosError Stamp(const std::string& dir, pc::DirStamp& out) override;
  pc::DosError Open(const std::string& path, pc::HostOpenMode mode, int& handle) override;
  pc::DosError Read(int handle, void* buf, size_t n, size_t& got) override;
  pc::DosError Write(int handle, const void* buf, size_t n, size_t& written) override;
  pc::DosError Seek(int handle, int64_t offset, int whence, int64_t& pos) override;
  pc::DosError StatOpen(int handle, pc::HostEntry& out) override;
  pc::DosError SetModTime(int handle, const pc::HostTime& time) override;
  pc::DosError Close(int handle) override;
  pc::DosError Erase(const std::string& path) override;
  pc::DosError Rename(const std::string& from, const std::string& to) override;
  pc::DosError Replace(const std::string& path, std::string_view content,
                       bool privateToOwner) override;
  pc::DosError FreeSpace(const std::string& path, uint64_t& bytes) override;
  std::string ShippedFile(std::string_view name) override;
  pc::DosError RealPathOf(int handle, const std::string& path, std::string& out) override;
  pc::DosError CreateTemporary(const std::string& target, int& handle) override;
  pc::DosError Publish(int handle, std::string& out) override;
  pc::DosError Abandon(int handle) override;
  pc::DosError CopyRange(int from, int to, uint64_t n, uint64_t& copied) override;
  pc::DosError CopyAttributes(int from, int to) override;
  pc::DosError Sync(int handle) override;
  pc::DosError SyncDirectory(const std::string& dir) override;
  pc::DosError RenameReplacing(const std::string& from, const std::string& to) override;

 private:
  std::vector<std::string> shippedDirs_;
  unsigned tempSerial_ = 0;  // makes the names of temporary files unique within the process
  // Files of CreateTemporary not yet published; a name only where the file system holds no
  // nameless files.
  struct Temporary {
    int handle = -1;
    std::string target;
    std::string name;
  };
  std::vector<Temporary> temporaries_;
  std::vector<Temporary>::iterator TemporaryOf(int handle);
};

}  // namespace host
