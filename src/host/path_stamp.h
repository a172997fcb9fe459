#pragma once
// What a path is now, to tell afterwards whether a child program made or replaced it.
#include <cstdint>
#include <string>

namespace host {

struct PathStamp {
  bool exists = false;
  bool link = false;
  bool fileOrDirectory = false;  // a regular file or a directory
  bool directory = false;
  uint32_t mode = 0;  // permission bits
  uint64_t device = 0, inode = 0;
  int64_t changeNs = 0;  // status change time: any write, chmod or new inode moves it
};

// The path itself, a link not followed.
PathStamp StampOf(const std::string& path);

bool SameStamp(const PathStamp& a, const PathStamp& b);

// Clears permission bits of a regular file or directory, never through a link.
bool ClearModeBits(const std::string& path, uint32_t bits);

}  // namespace host
