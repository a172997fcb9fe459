#pragma once
// What the DOS layer needs of the machine's file system. Paths are host paths (absolute,
// '/'); every failure comes back as a DOS error code, never as an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos_error.h"

namespace pc {

enum class HostFileType : uint8_t { File, Directory, Other };

// A moment as the clock on the wall of the host's time zone shows it.
struct HostTime {
  int16_t year = 1980;
  uint8_t month = 1;  // 1-12
  uint8_t day = 1;    // 1-31
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  bool operator==(const HostTime&) const = default;
};

// What the host knows of one path. Symbolic links are followed; a dangling one, a socket,
// a fifo or a device is Other.
struct HostEntry {
  std::string name;  // the last component only
  HostFileType type = HostFileType::Other;
  bool readOnly = false;  // the owner has no write permission (whoever runs us)
  uint64_t size = 0;
  HostTime mtime;
};

// The files and directories of one directory, packed so that 100,000 of them cost their
// names and a bit each: every name followed by a NUL, back to back, in the order the host
// gives them, and beside them whether each is a directory.
struct HostListing {
  std::string names;
  std::vector<bool> directory;

  size_t size() const { return directory.size(); }
  void Add(std::string_view name, bool isDirectory) {
    names.append(name);
    names.push_back('\0');
    directory.push_back(isDirectory);
  }
};

// Cheap to take; changes whenever an entry is added to, removed from or renamed in a
// directory, so a table built from a listing can be kept until it does.
struct DirStamp {
  int64_t mtimeNs = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  // False while the directory's time is so recent that a further change could land in the
  // same tick of the file system's clock and leave the stamp as it is.
  bool settled = false;
  bool operator==(const DirStamp&) const = default;
};

enum class HostOpenMode : uint8_t { Read, ReadWrite, CreateOrTruncate };

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Every file and directory but "." and "..", in no particular order, links followed;
  // sockets, fifos, devices and dangling links are left out. Names and types only: what
  // else DOS shows of an entry is Stat's, asked for the few entries a search gives out.
  virtual DosError List(const std::string& dir, HostListing& out) = 0;
  virtual DosError Stat(const std::string& path, HostEntry& out) = 0;
  virtual DosError Stamp(const std::string& dir, DirStamp& out) = 0;

  // Only regular files open; anything else is AccessDenied, and opening a fifo never blocks.
  // The handle is the host's own and is not inherited by child programs.
  virtual DosError Open(const std::string& path, HostOpenMode mode, int& handle) = 0;
  // Fewer bytes than asked only at the end of the file.
  virtual DosError Read(int handle, void* buf, size_t n, size_t& got) = 0;
  // Fewer bytes than asked, without an error, when the disk filled up part way.
  virtual DosError Write(int handle, const void* buf, size_t n, size_t& written) = 0;
  virtual DosError Seek(int handle, int64_t offset, int whence, int64_t& pos) = 0;
  virtual DosError StatOpen(int handle, HostEntry& out) = 0;
  virtual DosError SetModTime(int handle, const HostTime& time) = 0;
  virtual DosError Close(int handle) = 0;

  virtual DosError Erase(const std::string& path) = 0;
  // Never replaces an existing target (FileExists); works on directories too.
  virtual DosError Rename(const std::string& from, const std::string& to) = 0;
  // Writes a whole file through a temporary file beside it and a rename, so a failure
  // leaves the old file whole. A private file gets mode 0600; otherwise an existing file
  // keeps its mode.
  virtual DosError Replace(const std::string& path, std::string_view content,
                           bool privateToOwner) = 0;
  // Bytes free to an unprivileged user on the file system that holds the path.
  virtual DosError FreeSpace(const std::string& path, uint64_t& bytes) = 0;
  // The host path of a data file of this name shipped with the system (the help file), or
  // empty. A file system with nothing installed beside it has none.
  virtual std::string ShippedFile(std::string_view /*name*/) { return {}; }

  // What rewriting a file in place of another needs, so that a crash at any moment leaves
  // either the old file or the whole new one.
  //
  // The file open as handle, which was opened at path, under its own name: every link on
  // the way followed, so that it is rewritten where it lies and a link to it stays a link.
  // AccessDenied when path no longer leads to that file, or to a regular file.
  virtual DosError RealPathOf(int handle, const std::string& path, std::string& out) = 0;
  // A new file, open for reading and writing, that is to take the place of the file at
  // target, in target's directory. It has no name until Publish, so a process that dies
  // before leaves nothing behind; where the file system cannot hold a nameless file it is
  // named at once. What runs that died left beside target under such names goes first.
  virtual DosError CreateTemporary(const std::string& target, int& handle) = 0;
  // Gives a file of CreateTemporary a name beside its target that no user file has, unique
  // to the run; out is its path. From here on the handle is an ordinary one.
  virtual DosError Publish(int handle, std::string& out) = 0;
  // Closes a file of CreateTemporary that was not published and removes any name it has.
  virtual DosError Abandon(int handle) = 0;
  // Up to n bytes from the position of one handle to the position of another, inside the
  // kernel where it can; both positions move on. Fewer only at the end of the source.
  virtual DosError CopyRange(int from, int to, uint64_t n, uint64_t& copied) = 0;
  // The mode, owner (where allowed) and exact modification time of one file given to another.
  virtual DosError CopyAttributes(int from, int to) = 0;
  // Data and metadata of an open file, or the entries of a directory, on the disk.
  virtual DosError Sync(int handle) = 0;
  virtual DosError SyncDirectory(const std::string& dir) = 0;
  // Renames a file over another in one step: at every moment the target is old or new.
  virtual DosError RenameReplacing(const std::string& from, const std::string& to) = 0;
};

}  // namespace pc
