/*
 * Reads the default password from the environment, with a built-in fallback, and checks that the
 * working directory can be both named and opened for listing.
 */
#include "host/machine_settings.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/path_files.h"

namespace host {

namespace {
constexpr const char* kShippedDefaultPassword = "BLUEHARBOR";
}

std::string DefaultPasswordSetting() {
  const char* v = std::getenv("VELMORE_DEFAULT_PASSWORD");
  // A variable set but empty counts as unset, so the fallback is used.
  return v && *v ? std::string(v) : std::string(kShippedDefaultPassword);
}

bool UsableWorkingDirectory(std::string& dir, std::string& error) {
  if (!CurrentDirectory(dir)) {
    error = std::string("cannot tell the current directory: ") + std::strerror(errno);
    return false;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) {
    error = "cannot read the current directory " + dir + ": " + std::strerror(errno);
    return false;
  }
  closedir(d);
  return true;
}

}  // namespace host
