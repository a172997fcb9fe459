/*
 * Takes paths apart and puts them together as text alone, without asking the file system whether
 * anything exists. The DOS functions accept both separators, the host ones only '/'. DosComponents
 * hands out views into the caller's text, which must outlive them, while HostComponents returns
 * strings of its own.
 */
#include "pc/dos_path_text.h"

namespace pc {

int DriveIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

bool HasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0;
}

std::vector<std::string_view> DosComponents(std::string_view path) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = i;
    while (j < path.size() && !IsDosSeparator(path[j])) ++j;
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

bool IsCreatableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // Without the cast, bytes from 80h up would be negative where char is signed and be refused as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("*?\"<>|:").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string HostDirectoryOf(std::string_view path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string_view::npos) return ".";
  return cut == 0 ? "/" : std::string(path.substr(0, cut));
}

std::string JoinHostPath(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::vector<std::string> HostComponents(std::string_view path) {
  std::vector<std::string> out;
  size_t i = 0;
  // i may equal the size once, after a final '/'; that empty component is skipped.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view c = path.substr(i, j - i);
    if (c == "..") {
      // At the root ".." has nothing to take back, so "/a/../../b" gives just "b".
      if (!out.empty()) out.pop_back();
    } else if (!c.empty() && c != ".") {
      out.emplace_back(c);
    }
    i = j + 1;
  }
  return out;
}

}  // namespace pc
