#pragma once
// Where Info-ZIP is, and the environment its programs get: none of the user's option
// variables (they would change what a run does), the password in the one that carries it.
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

// zip, unzip or unzipsfx, searched on PATH; false, with what to tell the user (naming the
// Debian package), when it is not there.
bool FindTool(std::string_view name, const char* pathVar, std::string& path, std::string& error);

enum class PasswordFor { Zip, Unzip };

// The child's environment: ours without ZIP, ZIPOPT, UNZIP, UNZIPOPT, ZIPINFO and
// ZIPINFOOPT; with a password, ZIPOPT or UNZIP set to -P<password>. The password rides
// attached to -P because both programs strip quotes from a separate option word.
std::vector<std::string> ChildEnvironment(char** environment, const std::string* password,
                                          PasswordFor target);

}  // namespace archivers
