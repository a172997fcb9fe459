/*
 * Turns a file's type, owner and mode into a reason for refusing it; an empty string means no
 * objection. The path functions feed one shared check and differ in the call before it: lstat
 * judges a link itself, stat the file it leads to. A failed call becomes a reason as well, except
 * in the settings notice, which then stays silent.
 */
#include "host/trusted_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// The mask drops the file-type bits, so a regular file's 0100664 prints as 0664.
std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

std::string DistrustOf(const struct stat& st, TrustRule rule) {
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  const uid_t me = ::geteuid();
  // Under Settings a file of uid 0 counts as another user's, unless the process itself runs as
  // root.
  const bool ownerTrusted = st.st_uid == me || (rule == TrustRule::Program && st.st_uid == 0);
  if (!ownerTrusted) return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    return "users other than its owner may write to it (mode " + Octal(st.st_mode) + ")";
  return {};
}

std::string DistrustOfPath(const std::string& path, TrustRule rule) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "it does not exist" : std::string("it cannot be read: ") + std::strerror(errno);
  return DistrustOf(st, rule);
}

std::string SettingsFileNotice(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  const std::string why = DistrustOf(st, TrustRule::Settings);
  if (why.empty()) return {};
  return "velmore: " + path + " is not read, since " + why + "; velmore goes on without it";
}

std::string DistrustOfProgram(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "it does not exist" : std::string("it cannot be read: ") + std::strerror(errno);
  return DistrustOf(st, TrustRule::Program);
}

}  // namespace host
