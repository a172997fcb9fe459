/*
 * Turns DOS paths and masks into host paths through pc::Dos, and reports AccessDenied in place of
 * a not-found error where a directory the user cannot read is the cause. Match splits the mask and
 * hands it to MatchWalk, which appends a directory's own files before those of its subdirectories.
 * A mask that fits no file in an existing directory is no error: the list just does not grow.
 */
#include "archivers/session/dos_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

#include "host/path_files.h"
#include "pc/dos_path_text.h"

namespace archivers {
namespace {

// "SUB\*.TXT" -> "SUB\", "C:*.*" -> "C:", "*.*" -> "".
std::string DirectoryPart(std::string_view mask) {
  const size_t cut = mask.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(mask.substr(0, cut + 1));
}

// Both rights are needed, read to list the names and search to reach the files; lacking either
// counts as unreadable.
bool UnreadableDirectory(const std::string& path) {
  struct stat st {};
  return host::StatOf(path, st) && S_ISDIR(st.st_mode) && !host::MayAccess(path, R_OK | X_OK);
}

struct MatchWalk {
  pc::Dos& dos;
  bool recurse;
  std::vector<std::string>& out;
  std::set<std::pair<dev_t, ino_t>> seen;  // a linked directory loop ends here

  pc::DosError Walk(const std::string& dir, std::string_view mask) {
    std::string hostDir;
    // The added dot names the directory itself: "SUB\" is resolved as "SUB\." and "C:" as "C:.",
    // the current directory of that drive.
    if (pc::DosError e = dos.Resolve(dir.empty() ? "." : dir + ".", hostDir);
        e != pc::DosError::None) {
      return e;
    }
    struct stat st {};
    if (!host::StatOf(hostDir, st) || !S_ISDIR(st.st_mode))
      return pc::DosError::PathNotFound;
    if (!seen.emplace(st.st_dev, st.st_ino).second) return pc::DosError::None;

    pc::FindState state;
    pc::FindResult found;
    // zip looks at every file it is given, so the listing's names are enough here.
    pc::DosError e =
        dos.FindFirst(dir + std::string(mask), 0, state, found, pc::FindDetail::Listing);
    if (e == pc::DosError::PathNotFound)
      return UnreadableDirectory(hostDir) ? pc::DosError::AccessDenied : e;
    for (; e == pc::DosError::None; e = dos.FindNext(state, found)) {
      if ((found.attr & pc::kAttrDirectory) == 0)
        out.push_back(pc::JoinHostPath(hostDir, found.hostName));
    }
    if (!recurse) return pc::DosError::None;

    std::vector<std::string> subdirs;
    // A second search with "*.*", since subdirectories are entered whether or not their own names
    // fit the mask. The names are gathered first, so this search is over before the recursion
    // starts others.
    for (e = dos.FindFirst(dir + "*.*", pc::kAttrDirectory, state, found, pc::FindDetail::Listing);
         e == pc::DosError::None; e = dos.FindNext(state, found)) {
      if ((found.attr & pc::kAttrDirectory) != 0) subdirs.push_back(found.name);
    }
    for (const std::string& sub : subdirs) {
      // The first error below ends the whole walk, with the matches found so far left in `out`.
      if (pc::DosError w = Walk(dir + sub + "\\", mask); w != pc::DosError::None) return w;
    }
    return pc::DosError::None;
  }
};

}  // namespace

bool HasWildcards(std::string_view dosPath) {
  return dosPath.find_first_of("*?") != std::string_view::npos;
}

pc::DosError DosPaths::Resolve(std::string_view dosPath, std::string& hostPath) const {
  const pc::DosError e = dos_.Resolve(dosPath, hostPath);
  if (e != pc::DosError::PathNotFound && e != pc::DosError::FileNotFound) return e;
  // The nearest directory on the way that DOS finds decides.
  for (size_t cut = dosPath.find_last_of("\\/"); cut != std::string_view::npos && cut > 0;
       cut = dosPath.find_last_of("\\/", cut - 1)) {
    // For "A\B\F.TXT" this tries "A\B", then "A". If "A\B" resolves and is readable, the first
    // error stands and "A" is not looked at. The loop's cut > 0 also keeps cut - 1 from wrapping.
    std::string dir;
    if (dos_.Resolve(dosPath.substr(0, cut), dir) == pc::DosError::None)
      return UnreadableDirectory(dir) ? pc::DosError::AccessDenied : e;
  }
  return e;
}

pc::DosError DosPaths::Match(std::string_view mask, bool recurse,
                             std::vector<std::string>& hostPaths) {
  const std::string dir = DirectoryPart(mask);
  MatchWalk walk{dos_, recurse, hostPaths, {}};
  return walk.Walk(dir, mask.substr(dir.size()));
}

}  // namespace archivers
