/*
 * Puts switchable faults in front of the real file system. Most steps first ask Fails, which
 * returns an error before anything is touched, then make the real call and pass its result through
 * Done. Write and CopyRange instead share roomLeft, which each lowers by the bytes it really
 * moved.
 */
#include "support/faulty_files.h"

#include <signal.h>

#include <algorithm>

namespace vpc {

using pc::DosError;

// Stops only after a step that succeeded, so its effect is already in place; if the process is
// continued, the result is returned as usual.
DosError FaultyFiles::Done(FileStep s, DosError e) const {
  if (e == DosError::None && stopAfter == s) ::raise(SIGSTOP);
  return e;
}

// With roomLeft 10 and n 16, 10 bytes are written and the call succeeds with w at 10; the next
// write gets WriteFault. A write of 0 bytes still goes through on a full disk.
DosError FaultyFiles::Write(int h, const void* b, size_t n, size_t& w) {
  w = 0;
  size_t allowed = roomLeft ? static_cast<size_t>(std::min<uint64_t>(n, *roomLeft)) : n;
  if (allowed == 0 && n > 0) return DosError::WriteFault;
  DosError e = real_.Write(h, b, allowed, w);
  writtenBytes += w;
  if (roomLeft) *roomLeft -= w;
  return e;
}

// Unlike Write, reports the full disk at once: with roomLeft 10 and n 16 it copies 10 and returns
// WriteFault. If the source ends after 6, c is below the allowance and the result is None.
DosError FaultyFiles::CopyRange(int f, int t, uint64_t n, uint64_t& c) {
  c = 0;
  if (Fails(FileStep::CopyRange)) return DosError::ReadFault;
  uint64_t allowed = roomLeft ? std::min(n, *roomLeft) : n;
  DosError e = allowed > 0 ? real_.CopyRange(f, t, allowed, c) : DosError::None;
  copiedBytes += c;
  if (roomLeft) *roomLeft -= c;
  // The disk filled before the source ran out.
  if (e == DosError::None && c == allowed && allowed < n) return DosError::WriteFault;
  return e;
}

// The real close comes first, so the handle is released even when a fault is reported; a real
// error takes precedence.
DosError FaultyFiles::Close(int h) {
  DosError e = real_.Close(h);
  return Fails(FileStep::Close) && e == DosError::None ? DosError::WriteFault : e;
}

DosError FaultyFiles::FreeSpace(const std::string& p, uint64_t& b) {
  if (freeBytes) {
    b = *freeBytes;
    return DosError::None;
  }
  return real_.FreeSpace(p, b);
}

DosError FaultyFiles::CreateTemporary(const std::string& p, int& h) {
  if (Fails(FileStep::CreateTemporary)) return DosError::WriteFault;
  return Done(FileStep::CreateTemporary, real_.CreateTemporary(p, h));
}

DosError FaultyFiles::Publish(int h, std::string& p) {
  if (Fails(FileStep::Publish)) return DosError::WriteFault;
  return Done(FileStep::Publish, real_.Publish(h, p));
}

DosError FaultyFiles::CopyAttributes(int f, int t) {
  if (Fails(FileStep::CopyAttributes)) return DosError::WriteFault;
  return real_.CopyAttributes(f, t);
}

DosError FaultyFiles::Sync(int h) {
  if (Fails(FileStep::Sync)) return DosError::WriteFault;
  return Done(FileStep::Sync, real_.Sync(h));
}

DosError FaultyFiles::SyncDirectory(const std::string& d) {
  if (Fails(FileStep::SyncDirectory)) return DosError::WriteFault;
  return Done(FileStep::SyncDirectory, real_.SyncDirectory(d));
}

DosError FaultyFiles::RenameReplacing(const std::string& a, const std::string& b) {
  if (Fails(FileStep::RenameReplacing)) return DosError::WriteFault;
  return Done(FileStep::RenameReplacing, real_.RenameReplacing(a, b));
}

}  // namespace vpc
