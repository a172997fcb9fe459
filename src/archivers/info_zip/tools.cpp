/*
 * Finds an Info-ZIP program, or words the message for a missing one, and builds the environment it
 * runs with by copying the entries that pass a filter.
 */
#include "archivers/info_zip/tools.h"

#include <array>

#include "archivers/info_zip/child_process.h"

namespace archivers {

bool FindTool(std::string_view name, const char* pathVar, std::string& path, std::string& error) {
  if (auto found = FindOnPath(name, pathVar)) {
    path = *found;
    return true;
  }
  // unzipsfx comes in the unzip package, so each name but zip maps there.
  const std::string package = name == "zip" ? "zip" : "unzip";
  error = std::string(name) + " is not installed; install the Debian package \"" + package +
          "\" (apt-get install " + package + ")";
  return false;
}

std::vector<std::string> ChildEnvironment(char** environment, const std::string* password,
                                          PasswordFor target) {
  static constexpr std::array<std::string_view, 6> kDropped = {"ZIP",      "ZIPOPT",  "UNZIP",
                                                               "UNZIPOPT", "ZIPINFO", "ZIPINFOOPT"};
  std::vector<std::string> env;
  for (char** e = environment; e && *e; ++e) {
    const std::string_view entry(*e);
    // An entry without '=' counts whole as its name, because find then gives npos.
    const std::string_view name = entry.substr(0, entry.find('='));
    bool drop = false;
    for (std::string_view d : kDropped) drop = drop || name == d;
    if (!drop) env.emplace_back(entry);
  }
  // Added after the filter, so no inherited variable of the same name can stand beside it.
  if (password) {
    env.push_back(std::string(target == PasswordFor::Zip ? "ZIPOPT" : "UNZIP") + "=-P" + *password);
  }
  return env;
}

}  // namespace archivers
