#pragma once
// The files a create names: "@LIST" files of CR LF lines, DOS masks ("SUB\*.*") and
// plain names, each resolved through the DOS model to host files.
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

struct Session;

// The names of a list file: one per line, CR LF or LF, blanks around a name dropped,
// empty lines skipped, nothing after a Ctrl+Z.
std::vector<std::string> ListFileNames(std::string_view content);

struct GatheredFiles {
  std::vector<std::string> hostPaths;  // in the order named, each once
  int missing = 0;                     // names that matched nothing (each told)
};

// False (code set, reason told) when a list file is missing or unreadable.
bool GatherFiles(const Session& s, const std::vector<std::string>& args, bool recurse,
                 GatheredFiles& out, int& code);

// A host path as zip should read it: relative to our directory when below it, so stored
// paths start there; absolute otherwise.
std::string ZipInputName(const std::string& hostPath, const std::string& hostCwd);

}  // namespace archivers
