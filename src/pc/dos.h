#pragma once
// DOS as a program sees it: drive letters over host directories, a current directory per
// drive, 8.3 names over the host's long names, byte files and directory search.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/alias_store.h"
#include "pc/dos_dir_cache.h"
#include "pc/dos_error.h"
#include "pc/dos_mask.h"
#include "pc/host_files.h"

namespace pc {

// Host root directory per drive letter; empty string = no such drive.
struct DriveTable {
  std::array<std::string, 26> roots;  // roots[0] is A:
};

enum class OpenMode : uint8_t { Read, ReadWrite, Create };  // Create: create or truncate

enum DosAttr : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct FindResult {
  std::string name;  // 8.3 name or alias, upper case
  uint8_t attr = 0;
  uint32_t size = 0;            // held at 0FFFFFFFFh for larger files
  uint16_t time = 0, date = 0;  // DOS packed local time
  std::string hostName;         // the real host name behind it
};

// What a search gives out of each entry. Full: everything DOS shows, the entry looked at on
// the host as it is given out. Listing: only what the directory's listing holds (the names
// and the hidden, directory and archive bits; no read-only bit, size or time) and no look
// at the host, so an entry that went since the listing can still come out. For a caller
// that hands the names to a program that looks at each file itself, where a look per
// entry would double the cost of a large directory.
enum class FindDetail : uint8_t { Full, Listing };

// Where a search stands: the directory, the mask, and the last entry given out, so a
// search goes on in the right place even after the directory was listed anew.
struct FindState {
  std::string dir;   // host directory
  std::string last;  // host name of the last result
  uint64_t generation = 0;
  uint32_t next = 0;
  uint32_t end = UINT32_MAX;  // one past the last entry to look at
  DosMask mask;
  uint8_t attrMask = 0;
  FindDetail detail = FindDetail::Full;
  bool active = false;
};

class Dos {
 public:
  static constexpr int kFirstHandle = 5;  // 0-4 belong to the standard devices
  static constexpr int kMaxOpenFiles = 250;

  // With a store, aliases stay with their names across sibling changes and processes.
  Dos(HostFiles& files, DriveTable drives, AliasStore* aliases = nullptr);
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;
  ~Dos();

  // Places the current drive and directory at a host directory (the process's working
  // directory at start): the drive whose root is the longest prefix, component by
  // component. InvalidDrive when it lies on no drive.
  DosError StartAt(const std::string& hostDir);
  char CurrentDrive() const;                   // 'C'
  std::string CurrentDir() const;              // "C:\WORK", "C:\" (DOS names, upper case)
  std::string CurrentDirOf(char drive) const;  // same form; "" for a drive that does not exist
  std::string HostCurrentDir() const;          // host path of the current dir of the current drive
  bool DriveExists(char drive) const;
  DosError ChangeDrive(char drive);
  // DOS change of directory: "" -> None and nothing changes; "D:" selects drive D alone;
  // "D:\" selects D and its root; "D:\X\Y", "D:REL", "\ABS", "REL", "..", "." all with DOS
  // meaning. A path that begins with a drive letter and colon first selects that drive (it
  // stays selected even if the directory part then fails). Failure leaves the directory as
  // it was. A trailing backslash after a directory is accepted ("C:\WORK\").
  DosError ChangeDir(std::string_view path);
  // A DOS path (drive optional, relative or absolute, '\' or '/', 8.3 names, aliases, or
  // the host long names, all case-insensitive) to a host path. Every directory component
  // must exist; the last component need not (a new file keeps the case of the name given,
  // and may not hold wildcards or characters DOS reserves: PathNotFound).
  DosError Resolve(std::string_view dosPath, std::string& hostPath) const;
  // The DOS (8.3) name under which a host entry of a host directory is seen.
  DosError DosNameOf(const std::string& hostDir, const std::string& hostName,
                     std::string& dosName) const;
  // The DOS path of an existing host path ("C:\\WORK\\MYLONG~1"): on the drive whose root is
  // the longest prefix of it, each component under its DOS name. InvalidDrive when it lies
  // on no drive, PathNotFound when a component is not there.
  DosError DosPathOf(const std::string& hostPath, std::string& dosPath) const;
  // What the host knows of a host path (used to find a program before running it).
  DosError HostStat(const std::string& hostPath, HostEntry& out) const;

  // Byte files. Handles are small ints from 5 up, the lowest free one first. ReadWrite or
  // Create on a file whose DOS read-only attribute is set -> AccessDenied, even for root;
  // a directory -> AccessDenied in every mode.
  DosError Open(std::string_view path, OpenMode mode, int& handle);
  // Opens for reading the data file of this name that was shipped with the system, which
  // lies outside every drive; FileNotFound when there is none.
  DosError OpenShipped(std::string_view name, int& handle);
  // Opens for reading a file taken on trust, by one of the host's trusted reads
  // (HostOpenMode::ReadSettings or ReadTrusted); AccessDenied when the file may not be trusted.
  DosError OpenTrusted(std::string_view path, HostOpenMode trust, int& handle);
  // Fewer bytes than asked only at the end of the file.
  DosError Read(int handle, void* buf, size_t n, size_t& got);
  // Fewer bytes than asked, with None, when the disk filled up; a handle opened for
  // reading -> AccessDenied. Writing 0 bytes writes nothing (it does not cut the file).
  DosError Write(int handle, const void* buf, size_t n, size_t& written);
  DosError Seek(int handle, int64_t offset, int whence /*0 set,1 cur,2 end*/, int64_t& pos);
  DosError FileSize(int handle, uint64_t& size);
  DosError Close(int handle);
  // Files only; a read-only file -> AccessDenied.
  DosError Erase(std::string_view path);
  // Files and directories, to another name or directory of the same drive (another drive:
  // NotSameDevice). An existing target -> AccessDenied, as DOS has it. A read-only file
  // may be renamed.
  DosError Rename(std::string_view from, std::string_view to);
  DosError GetFileTime(int handle, uint16_t& time, uint16_t& date);
  // The time stays the file's even if the handle writes more before it is closed.
  DosError SetFileTime(int handle, uint16_t time, uint16_t date);
  DosError FreeSpace(char drive, uint64_t& bytes);
  // Writes a whole file so that a failure leaves the old one whole; privateToOwner gives it
  // mode 0600. A read-only target -> AccessDenied.
  DosError WriteFileAtomically(std::string_view path, std::string_view content,
                               bool privateToOwner);

  // Rewriting a file in place of another, so that a crash at any moment leaves the old file
  // or the whole new one (see HostFiles). CreateTemporary makes the new file for the file
  // open as original, where that file lies: a link to it is followed and stays a link. It
  // is open for reading and writing and has no name until Publish; until then Abandon is
  // the way to close it.
  DosError CreateTemporary(int original, int& handle);
  DosError Publish(int handle);
  DosError Abandon(int handle);
  // Up to n bytes from one handle's position to another's, in the kernel where it can;
  // fewer only at the end of the source.
  DosError CopyBytes(int from, int to, uint64_t n, uint64_t& copied);
  // Mode and exact modification time of one open file given to another.
  DosError CopyAttributes(int from, int to);
  // DOS's commit: what was written to the file is on the disk.
  DosError Commit(int handle);
  // Closes a published temporary file, renames it over the file it was made for in one
  // step and puts the directory's entries on the disk. A read-only target or one that is
  // no longer a file -> AccessDenied. A failure before the rename removes the temporary
  // file; one after it (the directory) leaves the new file in place, perhaps not yet on
  // the disk.
  DosError PutInPlace(int handle);

  // Directory search: pattern like "C:\WORK\*.ZIP" or "*.*" (directory part resolved as above,
  // mask = last component). A mask without wildcards names one entry as Resolve would
  // (a long host name finds its entry too). Nothing matching -> NoMoreFiles; the directory
  // missing, unreadable or on no drive -> PathNotFound.
  // Attribute mask: normal, read-only and archive files always; hidden (a host name that
  // begins with '.') only with 02h; directories only with 10h. "." and ".." are not listed,
  // as a Linux listing has none; there is no volume label and no file is a system file.
  // Results come in byte order of the host names. Sockets, fifos, devices and dangling
  // links are left out.
  DosError FindFirst(std::string_view pattern, uint8_t attrMask, FindState& state, FindResult& out,
                     FindDetail detail = FindDetail::Full);
  DosError FindNext(FindState& state, FindResult& out);  // NoMoreFiles at the end

 private:
  struct Drive {
    std::string root;                // normalised, no trailing '/' except for "/"
    std::vector<std::string> parts;  // host names of the current directory below the root
  };
  struct Walk {
    int drive = 0;
    std::vector<std::string> parts;
  };
  struct OpenFile {
    int host = -1;  // -1: free
    OpenMode mode = OpenMode::Read;
    bool timeSet = false;
    bool writtenSinceTime = false;
    HostTime time;
    std::string hostPath;  // where it was opened; a temporary file's name once published
    std::string replaces;  // a temporary file's target
  };

  DosError WalkPath(std::string_view path, bool lastMayBeNew, Walk& out) const;
  // The drive whose root holds a host path given as its components, the deepest root
  // winning; -1 when none does. `rootLength` is that root's number of components.
  int DriveHolding(const std::vector<std::string>& comps, size_t& rootLength) const;
  std::string HostPathOf(int drive, const std::vector<std::string>& parts, size_t count) const;
  std::string HostPathOf(const Walk& w) const {
    return HostPathOf(w.drive, w.parts, w.parts.size());
  }
  OpenFile* Handle(int handle);
  // Opens a host file into the lowest free handle.
  DosError OpenHost(const std::string& host, OpenMode mode, int& handle);
  DosError OpenHost(const std::string& host, OpenMode mode, HostOpenMode hostMode, int& handle);
  DosError TakeSlot(size_t& slot) const;
  DosError Scan(const AliasTable& table, FindState& state, FindResult& out);

  HostFiles& files_;
  std::array<Drive, 26> drives_;
  int current_ = 2;
  mutable DirCache cache_;
  std::vector<OpenFile> open_;
};

}  // namespace pc
