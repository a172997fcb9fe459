#pragma once
// DOS paths as the program hands them over (drive letters, backslashes, 8.3 aliases,
// names relative to the current directory), turned into host paths by the same DOS
// model the program uses, so an alias it showed names the same host file here.
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace archivers {

class DosPaths {
 public:
  DosPaths(pc::HostFiles& files, pc::DriveTable drives, pc::AliasStore* aliases = nullptr)
      : dos_(files, std::move(drives), aliases) {}

  // Our working directory becomes DOS's current drive and directory.
  pc::DosError Start(const std::string& hostCwd) { return dos_.StartAt(hostCwd); }
  std::string HostCurrentDir() const { return dos_.HostCurrentDir(); }

  // A path without wildcards; its last component need not exist. A directory on the way
  // that exists but may not be read is AccessDenied, where DOS alone says it is not there.
  pc::DosError Resolve(std::string_view dosPath, std::string& hostPath) const;

  // The regular files a DOS mask ("SUB\*.*", "*.TXT") names, hidden ones left out, as
  // DOS lists them; with `recurse` those of every subdirectory below too. PathNotFound
  // when the directory is missing, AccessDenied when it may not be read; an empty list
  // when nothing matches.
  pc::DosError Match(std::string_view mask, bool recurse, std::vector<std::string>& hostPaths);

 private:
  pc::Dos dos_;
};

// A DOS name holds '*' or '?'.
bool HasWildcards(std::string_view dosPath);

}  // namespace archivers
