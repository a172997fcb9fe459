/*
 * Forwards file calls unchanged to a host::PosixFiles that each object holds for itself. A derived
 * class overrides the calls it wants to watch or disturb and reaches the real ones through real_.
 * Results, handles and byte counts come back through the same reference parameters, so a caller
 * sees what the real file system gave.
 */
#pragma once
// The real file system behind a test's own HostFiles: every call goes to host::PosixFiles,
// so a test's files override only the calls they count, fail or cut short.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/posix_files.h"
#include "pc/host_files.h"

namespace support {

// ShippedFile is not forwarded here; a derived class that needs the real one adds it, as
// FaultyFiles does.
class PassingFiles : public pc::HostFiles {
 public:
  pc::DosError List(const std::string& d, pc::HostListing& o) override { return real_.List(d, o); }
  pc::DosError Stat(const std::string& p, pc::HostEntry& o) override { return real_.Stat(p, o); }
  pc::DosError Stamp(const std::string& d, pc::DirStamp& o) override { return real_.Stamp(d, o); }
  // The handle is the real one, so a derived class may pass it straight to any call on real_.
  pc::DosError Open(const std::string& p, pc::HostOpenMode m, int& h) override {
    return real_.Open(p, m, h);
  }
  pc::DosError Read(int h, void* b, size_t n, size_t& g) override { return real_.Read(h, b, n, g); }
  // A short count in w reaches the caller as it is; nothing here retries or completes a write.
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

 protected:
  // A member rather than a base class: when PosixFiles calls one of its own methods, that call
  // does not come back to an override in the derived class. Counts and faults there therefore
  // apply only to calls made on the wrapper itself. Protected, so that overrides can finish with
  // the real call.
  host::PosixFiles real_;
};

}  // namespace support
