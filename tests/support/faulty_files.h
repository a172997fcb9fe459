#pragma once
// The real file system, with faults a test can switch on: a free-space figure of its own,
// a disk that fills after so many bytes, and single operations that fail.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/passing_files.h"

namespace vpc {

enum class FileStep : uint8_t { CreateTemporary, CopyRange, CopyAttributes, Sync, Publish,
                                Close, RenameReplacing, SyncDirectory, Read };

class FaultyFiles final : public support::PassingFiles {
 public:
  // What FreeSpace reports instead of the truth.
  std::optional<uint64_t> freeBytes;
  // Bytes that Write and CopyRange may still put on the disk; past them the disk is full.
  std::optional<uint64_t> roomLeft;
  // Steps that fail with WriteFault, or ReadFault for Read (after doing nothing).
  std::set<FileStep> failing;
  // A step after which the process stops itself (SIGSTOP), for a test to kill it there.
  std::optional<FileStep> stopAfter;
  // Bytes that went through CopyRange, and through Write.
  uint64_t copiedBytes = 0;
  uint64_t writtenBytes = 0;

  void SetShippedDirectories(std::vector<std::string> dirs) {
    real_.SetShippedDirectories(std::move(dirs));
  }
  std::string ShippedFile(std::string_view name) override { return real_.ShippedFile(name); }

  pc::DosError Read(int h, void* b, size_t n, size_t& g) override {
    if (Fails(FileStep::Read)) return pc::DosError::ReadFault;
    return real_.Read(h, b, n, g);
  }
  pc::DosError Write(int h, const void* b, size_t n, size_t& w) override;
  pc::DosError Close(int h) override;
  pc::DosError FreeSpace(const std::string& p, uint64_t& b) override;
  pc::DosError CreateTemporary(const std::string& p, int& h) override;
  pc::DosError Publish(int h, std::string& p) override;
  pc::DosError CopyRange(int f, int t, uint64_t n, uint64_t& c) override;
  pc::DosError CopyAttributes(int f, int t) override;
  pc::DosError Sync(int h) override;
  pc::DosError SyncDirectory(const std::string& d) override;
  pc::DosError RenameReplacing(const std::string& a, const std::string& b) override;

 private:
  bool Fails(FileStep s) const { return failing.count(s) > 0; }
  // Passes e on, first stopping the process when s is the step to stop after.
  pc::DosError Done(FileStep s, pc::DosError e) const;
};

}  // namespace vpc
