#pragma once
// velmore's own per-user folder: $XDG_CONFIG_HOME/velmore when that is an absolute path,
// else ~/.config/velmore. It holds the response file, a saved velmore.cfg and the store of
// kept aliases, so none of them lands in the user's own folders.
#include <string>

namespace host {

// Empty when neither XDG_CONFIG_HOME nor a home directory is known.
std::string UserFolderPath();
// Makes the folder, and any folder missing above it, with mode 0700; true when it is a
// directory now (one that existed keeps its mode).
bool MakeUserFolder(const std::string& path, std::string& error);

}  // namespace host
