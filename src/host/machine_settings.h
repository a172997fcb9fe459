#pragma once
// The machine's settings that reach the program (it reads none itself).
#include <string>

namespace host {

// VELMORE_DEFAULT_PASSWORD: the password the defaults fall back to when the settings file
// holds none. Unset, it is the value the program has always shipped with.
std::string DefaultPasswordSetting();

// The process's working directory, checked to be usable; false with a clear message.
bool UsableWorkingDirectory(std::string& dir, std::string& error);

}  // namespace host
