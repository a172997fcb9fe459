#include "pc/dos_typed_folder.h"

#include <vector>

#include "pc/dos_path_text.h"

namespace pc {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsFolder(const Dos& dos, const std::string& host) {
  HostEntry st;
  return dos.HostStat(host, st) == DosError::None && st.type == HostFileType::Directory;
}

std::string LastComponent(const std::string& host) { return host.substr(host.rfind('/') + 1); }
std::string Parent(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

std::string TypedFolderInDosForm(const Dos& dos, std::string_view typed) {
  const std::string asTyped(typed);
  std::string_view path = Trimmed(typed);
  if (path.empty()) return asTyped;
  const bool finalSeparator = IsDosSeparator(path.back());

  // A Linux path is one that names a folder of the host; "/X" that does not is a DOS path
  // from the root of the current drive, as it always was.
  if (path.front() == '/') {
    std::string host(path), dosPath;
    if (IsFolder(dos, host) && dos.DosPathOf(host, dosPath) == DosError::None)
      return finalSeparator ? dosPath + "\\" : dosPath;
  }

  std::string out, walked;
  if (HasDrivePrefix(path)) {
    out.assign(path.substr(0, 2));
    path.remove_prefix(2);
  }
  if (!path.empty() && IsDosSeparator(path.front())) out += '\\';
  walked = out;
  bool first = true;
  for (std::string_view c : DosComponents(path)) {
    walked += std::string(first ? "" : "\\") + std::string(c);
    std::string name(c);
    if (c != "." && c != "..") {
      std::string host;
      if (dos.Resolve(walked, host) != DosError::None || !IsFolder(dos, host) ||
          dos.DosNameOf(Parent(host), LastComponent(host), name) != DosError::None)
        return asTyped;
    }
    out += std::string(first ? "" : "\\") + name;
    first = false;
  }
  if (first) return asTyped;  // a drive or a root alone
  std::string host;
  if (dos.Resolve(walked, host) != DosError::None || !IsFolder(dos, host)) return asTyped;
  return finalSeparator ? out + "\\" : out;
}

}  // namespace pc
