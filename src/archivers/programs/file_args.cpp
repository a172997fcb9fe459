/*
 * Turns the file arguments of a create into one list of host paths without repeats. Arguments
 * starting with '@' are read as list files, and their names take the same way as those typed
 * directly: a mask is expanded, a plain name resolved and checked, a directory treated as a mask
 * over its files. A name that leads nowhere is only warned about and counted, while a list file
 * that cannot be read ends the gathering.
 */
#include "archivers/programs/file_args.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "archivers/session/session.h"
#include "host/path_files.h"

namespace archivers {
namespace {

class Gatherer {
 public:
  Gatherer(const Session& s, bool recurse, GatheredFiles& out)
      : s_(s), recurse_(recurse), out_(out) {}

  void Named(const std::string& name) {
    if (HasWildcards(name)) {
      Mask(name, name);
      return;
    }
    std::string host;
    const pc::DosError e = s_.paths.Resolve(name, host);
    if (e != pc::DosError::None) {
      Missing(DosErrorText(e, name));
      return;
    }
    struct stat st {};
    if (!host::StatOf(host, st)) {
      Missing("file not found: " + name);
    } else if (S_ISDIR(st.st_mode)) {
      // The mask is built here, but messages quote the name as the user gave it.
      Mask(name + "\\*.*", name);  // a directory stands for its files
    } else if (S_ISREG(st.st_mode)) {
      Add(host);
    } else {
      Missing("not a regular file: " + name);
    }
  }

 private:
  void Mask(const std::string& mask, const std::string& asNamed) {
    std::vector<std::string> found;
    const pc::DosError e = s_.paths.Match(mask, recurse_, found);
    if (e != pc::DosError::None) {
      Missing(DosErrorText(e, asNamed));
    } else if (found.empty()) {
      Missing("no files match " + asNamed);
    }
    // Runs after an error as well, so whatever was found by then is still added.
    for (const std::string& host : found) Add(host);
  }

  void Add(const std::string& host) {
    // Names are handed to zip one per line, so a line break inside one would read as two names.
    if (host.find_first_of("\r\n") != std::string::npos) {
      Missing("a name with a line break cannot be passed to zip: " + host);
      return;
    }
    if (seen_.insert(host).second) out_.hostPaths.push_back(host);
  }

  void Missing(const std::string& why) {
    s_.Tell("warning: " + why);
    // Counts warnings rather than arguments: one mask can raise it several times through Add.
    ++out_.missing;
  }

  const Session& s_;
  bool recurse_;
  GatheredFiles& out_;
  std::unordered_set<std::string> seen_;  // an alias and the long name of one file count once
};

}  // namespace

std::vector<std::string> ListFileNames(std::string_view content) {
  const size_t eof = content.find('\x1a');
  if (eof != std::string_view::npos) content = content.substr(0, eof);
  std::vector<std::string> names;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // May step past the end when the last line has no line feed; the loop condition then ends it.
    start = end + 1;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    const size_t last = line.find_last_not_of(" \t\r");
    names.emplace_back(line.substr(first, last - first + 1));
  }
  return names;
}

bool GatherFiles(const Session& s, const std::vector<std::string>& args, bool recurse,
                 GatheredFiles& out, int& code) {
  // One gatherer serves all arguments, so a file named both directly and in a list is still added
  // once.
  Gatherer gatherer(s, recurse, out);
  for (const std::string& arg : args) {
    if (!arg.starts_with("@")) {
      gatherer.Named(arg);
      continue;
    }
    const std::string listName = arg.substr(1);
    std::string host;
    const pc::DosError e = s.paths.Resolve(listName, host);
    if (e != pc::DosError::None) {
      code = s.Fail(kExitNoFiles, "list file: " + DosErrorText(e, listName));
      return false;
    }
    std::string content;
    if (const int err = host::ReadWholeFile(host, content); err != 0) {
      code = s.Fail(err == ENOENT ? kExitNoFiles : kExitCannotAccess,
                    "cannot read list file " + listName + ": " + std::strerror(err));
      return false;
    }
    // Goes straight to Named, so a line starting with '@' inside a list is a file name, not
    // another list.
    for (const std::string& name : ListFileNames(content)) gatherer.Named(name);
  }
  return true;
}

std::string ZipInputName(const std::string& hostPath, const std::string& hostCwd) {
  std::string prefix = hostCwd;
  // The closing slash keeps the match to whole components: with /home/u as the directory,
  // /home/u/a.txt becomes a.txt, but /home/u2/a.txt stays absolute. The root already ends in one.
  if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
  if (hostPath.size() > prefix.size() && hostPath.starts_with(prefix)) {
    return hostPath.substr(prefix.size());
  }
  return hostPath;
}

}  // namespace archivers
