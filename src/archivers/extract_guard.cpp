/*
 * Guards an unzip run in two steps around it. PlanExtraction works out where each entry would
 * land, refuses those that would pass through a link out of the target, and stamps what stands at
 * the other paths. ExclusionArgs turns the refusals into arguments for unzip. After the run,
 * SettleExtraction compares new stamps with the planned ones to find what changed. The plan must
 * therefore be made before unzip starts, or its output would look untouched.
 */
#include "archivers/extract_guard.h"

#include <sys/stat.h>

#include <algorithm>

#include "host/link_paths.h"

namespace archivers {
namespace {

// Hosts whose stored modes unzip restores: Unix, and those that store Unix modes alike.
bool UnixModes(uint16_t madeBy) {
  // The high byte names the host: 0x031E gives 3.
  const unsigned host = madeBy >> 8;
  return host == 3 || host == 16 || host == 19 || host == 30;  // Unix, BeOS, OS X, AtheOS
}

// Drops "." and ".." without resolving them: "/a/../b.txt" becomes "a/b.txt", or "b.txt" with
// paths junked. A name ending in a separator is a directory, which junking reduces to nothing.
std::string Cleaned(const std::string& name, char separator, bool junkPaths) {
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    part.clear();
  };
  for (char c : name) {
    if (c == '/' || c == separator) flush();
    else part.push_back(c);
  }
  const bool directory = part.empty() && !name.empty();
  flush();
  if (parts.empty()) return {};
  if (junkPaths) return directory ? std::string() : parts.back();
  std::string path;
  for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
  return path;
}

std::string Parent(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos || cut == 0 ? "/" : path.substr(0, cut);
}

bool IsDirectoryName(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

}  // namespace

std::vector<std::string> ExtractedPaths(const CentralEntry& entry, bool junkPaths) {
  std::vector<std::string> paths;
  // From a non-Unix host, "a\b" gives both "a\b" and "a/b"; a name without a backslash gives the
  // same path twice, kept once.
  for (const char separator : {'/', '\\'}) {
    if (separator == '\\' && UnixModes(entry.madeBy)) break;
    std::string path = Cleaned(entry.name, separator, junkPaths);
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end())
      paths.push_back(std::move(path));
  }
  return paths;
}

bool IsLinkEntry(const CentralEntry& entry) {
  // The Unix mode sits in the upper 16 bits: 0120777 masked with S_IFMT is 0120000, a link.
  return UnixModes(entry.madeBy) && ((entry.externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

ExtractGuard PlanExtraction(const std::string& target, const std::vector<CentralEntry>& entries,
                            bool junkPaths) {
  ExtractGuard guard;
  guard.target = target;
  for (const CentralEntry& entry : entries) {
    const std::vector<std::string> paths = ExtractedPaths(entry, junkPaths);
    bool outside = false;
    for (const std::string& rel : paths) {
      const std::string path = target + "/" + rel;
      // unzip replaces a link that stands where a file goes, but writes through a link on
      // the way to it, and into a directory that already is a link.
      const std::string& checked = IsDirectoryName(entry.name) ? path : Parent(path);
      if (!host::LeadsInside(target, checked)) outside = true;
    }
    // One reading that leads outside refuses the whole entry, because unzip is told to skip stored
    // names, not paths.
    if (outside) {
      guard.refused.push_back(entry.name);
      continue;
    }
    for (const std::string& rel : paths) {
      const std::string path = target + "/" + rel;
      guard.outputs.push_back({entry.name, path, IsLinkEntry(entry), host::StampOf(path)});
    }
  }
  return guard;
}

std::string EscapedPattern(const std::string& name) {
  std::string out;
  for (char c : name) {
    // "a[1].txt" becomes "a\[1].txt"; the "]" needs no escape once its "[" has one.
    if (c == '*' || c == '?' || c == '[' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::vector<std::string> ExclusionArgs(const ExtractGuard& guard) {
  // With nothing refused there must be no lone "-x".
  if (guard.refused.empty()) return {};
  std::vector<std::string> args{"-x"};
  for (const std::string& name : guard.refused) args.push_back(EscapedPattern(name));
  return args;
}

size_t SettleExtraction(const ExtractGuard& guard, uint32_t umask, std::vector<std::string>& said) {
  size_t changed = 0;
  for (const std::string& name : guard.refused) {
    said.push_back(name + ": not extracted, its folder is a link that leads out of the target");
    ++changed;
  }
  for (const ExtractGuard::Output& out : guard.outputs) {
    const host::PathStamp now = host::StampOf(out.path);
    if (!now.exists || host::SameStamp(now, out.before)) continue;  // not this run's
    if (now.link) {
      // A link that stays inside is kept, and the umask step below is skipped for it.
      if (host::LeadsInside(guard.target, out.path)) continue;
      const std::optional<std::string> text = host::LinkText(out.path);
      // When the text cannot be read or the replacement fails, the link remains; it is reported
      // and counted all the same.
      if (text && host::ReplaceLinkByFile(out.path, *text)) {
        said.push_back(out.name + ": a link to " + *text +
                       ", outside the target; written as a plain file holding that name");
      } else {
        said.push_back(out.name + ": a link to outside the target that could not be replaced");
      }
      ++changed;
      continue;
    }
    // A directory that was there keeps its mode unless unzip set the stored one on it.
    if (out.before.exists && now.directory && now.mode == out.before.mode) {
      continue;
    }
    // With umask 022, a restored mode 0777 has 022 to lose and ends as 0755.
    if (now.fileOrDirectory && (now.mode & umask) != 0) host::ClearModeBits(out.path, umask);
  }
  return changed;
}

}  // namespace archivers
