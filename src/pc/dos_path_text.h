#pragma once
// The text of DOS and host paths: drive prefixes, separators, components.
#include <string>
#include <string_view>
#include <vector>

namespace pc {

inline bool IsDosSeparator(char c) { return c == '\\' || c == '/'; }

// 0 for A: ... 25 for Z:, -1 for anything else.
int DriveIndex(char letter);
// "X:" at the start.
bool HasDrivePrefix(std::string_view path);

// Components between separators; empty ones ("C:\\X", a trailing '\') are skipped.
std::vector<std::string_view> DosComponents(std::string_view path);

// Whether a name not found in its directory may be created under that name: no wildcard,
// no character DOS reserves for paths or devices, no control character.
bool IsCreatableName(std::string_view name);

// The directory a host path names its file in: "." for a bare name, "/" for one in the root.
std::string HostDirectoryOf(std::string_view path);

// dir + '/' + name, without doubling the '/' of the root.
std::string JoinHostPath(const std::string& dir, std::string_view name);

// A host path reduced to its components ("." and empty ones dropped, ".." taken back).
std::vector<std::string> HostComponents(std::string_view path);

}  // namespace pc
