#pragma once
// Where a path really leads once every symbolic link in it is followed, for deciding
// whether something written there would stay inside a directory.
#include <optional>
#include <string>

namespace host {

// The absolute path that `path` (absolute) names with every link in it followed, the
// existing part resolved on disk and a missing rest taken as written ("." and ".."
// applied). None for a relative path or a chain of links that does not end (over 40).
std::optional<std::string> ResolveLinks(const std::string& path);

// `path` names `dir` itself or something below it, both taken with their links followed.
// False when either cannot be resolved.
bool LeadsInside(const std::string& dir, const std::string& path);

// The text of a link; none when `path` is no link.
std::optional<std::string> LinkText(const std::string& path);

// A plain file put where a link was: the link is removed and a new file holding `text`
// is made in its place (never through another link), with mode 0666 less the umask.
bool ReplaceLinkByFile(const std::string& path, const std::string& text);

}  // namespace host
