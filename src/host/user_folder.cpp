/*
 * Works out the per-user folder from the environment or the password database, and creates it as a
 * separate step. Finding it changes nothing on disk and gives an empty path when no absolute base
 * is known. Creation refuses that empty path with a message, so the result can be handed straight
 * on.
 */
#include "host/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

namespace {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  // getpwuid_r also returns 0 when no entry matches, hence the test of found.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

}  // namespace

std::string UserFolderPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/velmore";
  std::string home = HomeDirectory();
  if (home.empty()) return {};
  if (home.back() != '/') home += '/';
  return home + ".config/velmore";
}

bool MakeUserFolder(const std::string& path, std::string& error) {
  if (path.empty() || path[0] != '/') {
    error = "no home directory is known";
    return false;
  }
  // For /a/b/c this makes /a, /a/b and, once find gives npos, the whole path.
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    std::string part = path.substr(0, at);
    // EEXIST also comes from a plain file of that name; the stat after the loop catches one at the
    // end.
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
    if (at == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = path + " is not a directory";
    return false;
  }
  return true;
}

}  // namespace host
