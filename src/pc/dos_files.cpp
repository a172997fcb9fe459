// Byte files, erase, rename, file times and free space.
#include <string>

#include "pc/dos.h"
#include "pc/dos_path_text.h"
#include "pc/dos_time.h"

namespace pc {

namespace {

// Turns the mode a DOS caller asked for into the one the host's files take. Create becomes
// CreateOrTruncate, so creating over an existing file empties it.
HostOpenMode HostModeOf(OpenMode m) {
  switch (m) {
    case OpenMode::Read:
      return HostOpenMode::Read;
    case OpenMode::ReadWrite:
      return HostOpenMode::ReadWrite;
    case OpenMode::Create:
      return HostOpenMode::CreateOrTruncate;
  }
  // Reached only by a value that is none of the enumerators, which then gets the mode that cannot
  // write.
  return HostOpenMode::Read;
}

}  // namespace

// Maps a DOS handle to its entry in open_: kFirstHandle is slot 0, the next handle slot 1. A slot
// is in use while its host handle is 0 or more, so a closed handle yields null just as one out of
// range does.
Dos::OpenFile* Dos::Handle(int handle) {
  int slot = handle - kFirstHandle;
  if (slot < 0 || slot >= static_cast<int>(open_.size())) return nullptr;
  OpenFile& f = open_[static_cast<size_t>(slot)];
  return f.host >= 0 ? &f : nullptr;
}

// Finds the lowest free slot without claiming it; the caller fills it once the host has opened the
// file. A result equal to open_.size() means that no slot is free and the caller must append one.
DosError Dos::TakeSlot(size_t& slot) const {
  slot = 0;
  while (slot < open_.size() && open_[slot].host >= 0) ++slot;
  // Equality is enough as a test, since open_ grows by one slot at a time and never past this
  // limit.
  return slot == static_cast<size_t>(kMaxOpenFiles) ? DosError::TooManyOpenFiles : DosError::None;
}

// Looks at the host entry before opening, since the DOS answer depends on what is there. A missing
// file passes only for Create; any other failure of Stat goes back to the caller.
DosError Dos::Open(std::string_view path, OpenMode mode, int& handle) {
  std::string host;
  if (DosError e = Resolve(path, host); e != DosError::None) return e;
  HostEntry st;
  DosError e = files_.Stat(host, st);
  if (e == DosError::None) {
    if (st.type == HostFileType::Directory) return DosError::AccessDenied;
    // DOS does not see sockets, fifos or devices; none of them is a name it could take.
    if (st.type == HostFileType::Other)
      return mode == OpenMode::Create ? DosError::AccessDenied : DosError::FileNotFound;
    // Checked here, not left to the host: root may write anything, DOS may not.
    if (st.readOnly && mode != OpenMode::Read) return DosError::AccessDenied;
  } else if (e != DosError::FileNotFound || mode != OpenMode::Create) {
    return e;
  }
  return OpenHost(host, mode, handle);
}

// The name goes to the host's lookup of shipped files, not through Resolve, so drives and aliases
// play no part. The handle is recorded as Read, so Write refuses it.
DosError Dos::OpenShipped(std::string_view name, int& handle) {
  const std::string host = files_.ShippedFile(name);
  if (host.empty()) return DosError::FileNotFound;
  return OpenHost(host, OpenMode::Read, HostOpenMode::ReadTrusted, handle);
}

DosError Dos::OpenTrusted(std::string_view path, HostOpenMode trust, int& handle) {
  // Any other host mode is refused before the path is resolved: the handle is recorded as Read,
  // which would not match a host file opened for writing.
  if (trust != HostOpenMode::ReadSettings && trust != HostOpenMode::ReadTrusted)
    return DosError::InvalidFunction;
  std::string host;
  if (DosError e = Resolve(path, host); e != DosError::None) return e;
  return OpenHost(host, OpenMode::Read, trust, handle);
}

DosError Dos::OpenHost(const std::string& host, OpenMode mode, int& handle) {
  return OpenHost(host, mode, HostModeOf(mode), handle);
}

DosError Dos::OpenHost(const std::string& host, OpenMode mode, HostOpenMode hostMode, int& handle) {
  size_t slot = 0;
  // The slot is looked for first, so that running out of handles leaves no host file open and,
  // with Create, no file emptied.
  if (DosError e = TakeSlot(slot); e != DosError::None) return e;
  int hostHandle = -1;
  if (DosError e = files_.Open(host, hostMode, hostHandle); e != DosError::None) return e;
  if (slot == open_.size()) open_.emplace_back();
  open_[slot] = OpenFile{hostHandle, mode, false, false, HostTime{}, host, {}};
  handle = kFirstHandle + static_cast<int>(slot);
  return DosError::None;
}

DosError Dos::Read(int handle, void* buf, size_t n, size_t& got) {
  got = 0;
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  return files_.Read(f->host, buf, n, got);
}

DosError Dos::Write(int handle, const void* buf, size_t n, size_t& written) {
  written = 0;
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  if (f->mode == OpenMode::Read) return DosError::AccessDenied;
  if (n == 0) return DosError::None;
  DosError e = files_.Write(f->host, buf, n, written);
  // Even a write that failed part of the way counts, because the bytes written have already moved
  // the file's time.
  if (written > 0 && f->timeSet) f->writtenSinceTime = true;
  return e;
}

DosError Dos::Seek(int handle, int64_t offset, int whence, int64_t& pos) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  if (whence < 0 || whence > 2) return DosError::InvalidFunction;
  return files_.Seek(f->host, offset, whence, pos);
}

DosError Dos::FileSize(int handle, uint64_t& size) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  HostEntry st;
  if (DosError e = files_.StatOpen(f->host, st); e != DosError::None) return e;
  size = st.size;
  return DosError::None;
}

// The slot is freed even when the host reports an error, so a handle can't be closed twice. An
// error of the close itself outranks one from setting the time.
DosError Dos::Close(int handle) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  // The host moves a file's time on every write; DOS writes the time set into the
  // directory entry when the file is closed.
  DosError timeError = DosError::None;
  // Must come before the host close, which ends the use of f->host. With no write since
  // SetFileTime, the file still has the time set then.
  if (f->timeSet && f->writtenSinceTime) timeError = files_.SetModTime(f->host, f->time);
  DosError e = files_.Close(f->host);
  *f = OpenFile{};
  return e != DosError::None ? e : timeError;
}

DosError Dos::Erase(std::string_view path) {
  std::string host;
  if (DosError e = Resolve(path, host); e != DosError::None) return e;
  HostEntry st;
  if (DosError e = files_.Stat(host, st); e != DosError::None) return e;
  if (st.type == HostFileType::Other) return DosError::FileNotFound;
  if (st.type == HostFileType::Directory || st.readOnly) return DosError::AccessDenied;
  return files_.Erase(host);
}

DosError Dos::Rename(std::string_view from, std::string_view to) {
  Walk a, b;
  if (DosError e = WalkPath(from, true, a); e != DosError::None) return e;
  if (DosError e = WalkPath(to, true, b); e != DosError::None) return e;
  if (a.drive != b.drive) return DosError::NotSameDevice;
  std::string src = HostPathOf(a), dst = HostPathOf(b);
  HostEntry st;
  if (DosError e = files_.Stat(src, st); e != DosError::None) return e;
  if (st.type == HostFileType::Other) return DosError::FileNotFound;
  // The new name matched the old file itself (another case of its name): DOS names know
  // no case, so nothing is to be done.
  if (src == dst) return DosError::None;
  DosError e = files_.Rename(src, dst);
  // A new name already taken is reported as AccessDenied (5), not as FileExists (80).
  return e == DosError::FileExists ? DosError::AccessDenied : e;
}

DosError Dos::GetFileTime(int handle, uint16_t& time, uint16_t& date) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  HostEntry st;
  if (DosError e = files_.StatOpen(f->host, st); e != DosError::None) return e;
  time = PackDosTime(st.mtime);
  date = PackDosDate(st.mtime);
  return DosError::None;
}

// Sets the time at once, so GetFileTime sees it, and remembers it for Close. Clearing
// writtenSinceTime makes only later writes call for setting it again.
DosError Dos::SetFileTime(int handle, uint16_t time, uint16_t date) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  HostTime t = UnpackDosTime(time, date);
  if (DosError e = files_.SetModTime(f->host, t); e != DosError::None) return e;
  f->timeSet = true;
  f->writtenSinceTime = false;
  f->time = t;
  return DosError::None;
}

DosError Dos::FreeSpace(char drive, uint64_t& bytes) {
  int d = DriveIndex(drive);
  // A drive with an empty root is not assigned to any host directory.
  if (d < 0 || drives_[static_cast<size_t>(d)].root.empty()) return DosError::InvalidDrive;
  const Drive& dr = drives_[static_cast<size_t>(d)];
  // The current directory may lie on a file system mounted below the root.
  if (files_.FreeSpace(HostPathOf(d, dr.parts, dr.parts.size()), bytes) == DosError::None)
    return DosError::None;
  // Falls back to the root when the current directory can't be asked, for example because it was
  // removed on the host.
  return files_.FreeSpace(dr.root, bytes);
}

// Replaces the whole content in one host call and takes no handle. A missing file is accepted; a
// directory, a special file or a read-only file is refused.
DosError Dos::WriteFileAtomically(std::string_view path, std::string_view content,
                                  bool privateToOwner) {
  std::string host;
  if (DosError e = Resolve(path, host); e != DosError::None) return e;
  HostEntry st;
  DosError e = files_.Stat(host, st);
  if (e == DosError::None && (st.type != HostFileType::File || st.readOnly))
    return DosError::AccessDenied;
  if (e != DosError::None && e != DosError::FileNotFound) return e;
  return files_.Replace(host, content, privateToOwner);
}

// Starts the replacement of an open file: fill the new handle, then call Publish, then PutInPlace,
// or Abandon to give up. The target is the original's real path, as the host reports it.
DosError Dos::CreateTemporary(int original, int& handle) {
  OpenFile* o = Handle(original);
  if (!o) return DosError::InvalidHandle;
  std::string target;
  if (DosError e = files_.RealPathOf(o->host, o->hostPath, target); e != DosError::None)
    return e;
  size_t slot = 0;
  if (DosError e = TakeSlot(slot); e != DosError::None) return e;
  int hostHandle = -1;
  if (DosError e = files_.CreateTemporary(target, hostHandle); e != DosError::None) return e;
  if (slot == open_.size()) open_.emplace_back();
  // An empty hostPath beside a filled replaces marks a temporary that has no name yet; Publish and
  // PutInPlace tell the stages apart by these two.
  open_[slot] = OpenFile{hostHandle, OpenMode::ReadWrite, false, false, HostTime{}, {}, target};
  handle = kFirstHandle + static_cast<int>(slot);
  return DosError::None;
}

// Gives the temporary its name, which PutInPlace needs in hostPath. A second call is refused
// because hostPath is then filled, and an ordinary file because its replaces is empty.
DosError Dos::Publish(int handle) {
  OpenFile* f = Handle(handle);
  if (!f || f->replaces.empty() || !f->hostPath.empty()) return DosError::InvalidHandle;
  return files_.Publish(f->host, f->hostPath);
}

// Unlike Close, this puts no remembered time back. The slot is freed whatever the host answers.
DosError Dos::Abandon(int handle) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  DosError e = files_.Abandon(f->host);
  *f = OpenFile{};
  return e;
}

DosError Dos::CopyBytes(int from, int to, uint64_t n, uint64_t& copied) {
  copied = 0;
  OpenFile* src = Handle(from);
  OpenFile* dst = Handle(to);
  if (!src || !dst) return DosError::InvalidHandle;
  if (dst->mode == OpenMode::Read) return DosError::AccessDenied;
  DosError e = files_.CopyRange(src->host, dst->host, n, copied);
  // Copied bytes move the file's time as written ones do, so Close has to set the remembered time
  // again.
  if (copied > 0 && dst->timeSet) dst->writtenSinceTime = true;
  return e;
}

DosError Dos::CopyAttributes(int from, int to) {
  OpenFile* src = Handle(from);
  OpenFile* dst = Handle(to);
  if (!src || !dst) return DosError::InvalidHandle;
  if (DosError e = files_.CopyAttributes(src->host, dst->host); e != DosError::None) return e;
  // The time now set is the file's; a time set through DOS before is not put back at close.
  dst->timeSet = false;
  return DosError::None;
}

DosError Dos::Commit(int handle) {
  OpenFile* f = Handle(handle);
  if (!f) return DosError::InvalidHandle;
  return files_.Sync(f->host);
}

// Ends the replacement: the handle is gone afterwards, whether this succeeds or fails.
DosError Dos::PutInPlace(int handle) {
  OpenFile* f = Handle(handle);
  if (!f || f->replaces.empty() || f->hostPath.empty()) return DosError::InvalidHandle;
  // Copies, because Close resets the entry that f points to.
  const std::string temp = f->hostPath, target = f->replaces;
  // Closed first: a write the disk refuses late shows at the close, and then the old file
  // must stay.
  DosError e = Close(handle);
  HostEntry st;
  // The target is looked at again, as it may have changed since CreateTemporary. If it has
  // vanished or become read-only, it is not replaced.
  if (e == DosError::None) e = files_.Stat(target, st);
  if (e == DosError::None && (st.type != HostFileType::File || st.readOnly))
    e = DosError::AccessDenied;
  if (e == DosError::None) e = files_.RenameReplacing(temp, target);
  if (e != DosError::None) {
    // The result of this clean-up is ignored, so the caller gets the error that stopped the
    // replacement.
    files_.Erase(temp);
    return e;
  }
  // The rename is already done here: an error now means that the directory could not be synced,
  // not that the old file is still in place.
  return files_.SyncDirectory(HostDirectoryOf(target));
}

}  // namespace pc
