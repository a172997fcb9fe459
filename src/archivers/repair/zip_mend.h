#pragma once
// Info-ZIP's repair leaves a central directory that its own unzip accepts and stricter
// readers refuse (extra fields of garbage, times and attributes lost). The mend builds a
// new directory from the local headers, which the repair copied as they were; it only
// computes records, and writing them is WriteMended's.
#include <cstdint>
#include <string>

#include "pc/host_files.h"

namespace archivers {

class WholeHeaders;

struct MendedDirectory {
  uint64_t keep = 0;  // the bytes of the repaired file kept as they are, from its start
  std::string tail;   // the central directory and end record that follow them
  uint64_t entries = 0;
};

// One central header for every entry of `path` whose local header, data and descriptor
// are whole and overlap no other: name, method, flags, time, check sum and sizes from
// the local header; extra fields kept where well formed and agreeing on the time, else
// rebuilt from the local ones; attributes a regular file's (0644, or a directory's 0755,
// less `umask`) where they are not sane Unix ones. False when no entry is whole.
//
// An entry that `originals` (the damaged archive's own headers that still hold) knows
// keeps its original central header instead: who made it, its version, flags, attributes,
// extra fields and comment, so that a link stays a link and a FAT host's names keep
// theirs.
bool MendCentralDirectory(const std::string& path, uint32_t umask, MendedDirectory& out,
                          const WholeHeaders* originals = nullptr);

// The kept bytes of `from` and the new tail, into the new file `to`. The host files' error
// of the call that failed, as it is: a full disk (WriteFault) has an exit code of its own.
pc::DosError WriteMended(pc::HostFiles& files, const std::string& from,
                         const MendedDirectory& mended, const std::string& to);

}  // namespace archivers
