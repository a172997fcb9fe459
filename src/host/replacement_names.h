#pragma once
// The names a file that is to replace another carries beside it between being named and
// being renamed over the other: hidden, holding a ';', which no 8.3 name may hold (so no
// DOS name is one) but FAT's long names allow, and random, so each run has its own.
#include <string>
#include <string_view>

namespace host {

// A fresh name for a file that is to replace the file called base, in the same directory.
std::string ReplacementName(std::string_view base);
// Whether name is one ReplacementName gives for base.
bool IsReplacementName(std::string_view name, std::string_view base);
// Removes from dirFd what runs that died left under a replacement name for base: regular
// files only, and none that a running process still holds locked.
void ClearDeadReplacements(int dirFd, std::string_view base);

}  // namespace host
