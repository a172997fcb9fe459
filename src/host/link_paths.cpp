#include "host/link_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host/fd.h"
#include "host/write_all.h"

namespace host {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a chain of links

// "a//b/c" -> {"a", "b", "c"}; "." and ".." are kept for the walk to apply.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts, size_t count) {
  std::string path;
  for (size_t i = 0; i < count; ++i) path += "/" + parts[i];
  return path.empty() ? "/" : path;
}

}  // namespace

std::optional<std::string> ResolveLinks(const std::string& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  // What is left to walk, nearest component last, so a link's text can be put in front.
  const std::vector<std::string> parts = Components(path);
  std::vector<std::string> todo(parts.rbegin(), parts.rend());
  std::vector<std::string> done;
  int links = 0;
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      if (!done.empty()) done.pop_back();
      continue;
    }
    done.push_back(part);
    // A missing component is taken as written; what follows it is looked at still, as a
    // ".." may lead back to what exists.
    const std::string here = Joined(done, done.size());
    struct stat st {};
    if (::lstat(here.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    if (++links > kMostLinks) return std::nullopt;
    const std::optional<std::string> link = LinkText(here);
    if (!link) return std::nullopt;
    const std::string& text = *link;
    done.pop_back();
    if (!text.empty() && text[0] == '/') done.clear();
    // ".." is applied where the link stands, and above the root stays at the root, as
    // the kernel does.
    const std::vector<std::string> linkParts = Components(text);
    for (auto it = linkParts.rbegin(); it != linkParts.rend(); ++it) todo.push_back(*it);
  }
  return Joined(done, done.size());
}

bool LeadsInside(const std::string& dir, const std::string& path) {
  const std::optional<std::string> base = ResolveLinks(dir);
  const std::optional<std::string> where = ResolveLinks(path);
  if (!base || !where) return false;
  if (*base == "/") return true;
  return *where == *base ||
         (where->size() > base->size() && where->compare(0, base->size(), *base) == 0 &&
          (*where)[base->size()] == '/');
}

std::optional<std::string> LinkText(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
  const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
  if (n < 0 || static_cast<size_t>(n) >= buf.size()) return std::nullopt;
  return std::string(buf.data(), static_cast<size_t>(n));
}

bool ReplaceLinkByFile(const std::string& path, const std::string& text) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  if (::unlink(path.c_str()) != 0) return false;
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd.Valid()) return false;
  return WriteAll(fd.get(), text.data(), text.size()) == text.size() && fd.Close();
}

}  // namespace host
