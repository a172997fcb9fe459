/*
 * Looks up velmore's shipped files on the host by a name in upper or lower case. The lookups end
 * in FindIn, which tries the directories in order and returns the first regular file; its callers
 * differ in which names they let through and whose directories they search. An empty string means
 * not found.
 */
#include "host/shipped_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "host/program_dirs.h"

namespace host {

namespace {

// Kept in lower case, as names are lowered before the comparison; an entry with a capital would
// never match.
constexpr std::array<std::string_view, 4> kShippedPrograms = {"pkzip.exe", "pkunzip.exe",
                                                              "zip2exe.exe", "pkzipfix.exe"};
constexpr std::array<std::string_view, 2> kShippedDataFiles = {"velmore.hlp", "samcom.txt"};

std::string Lower(std::string_view s) {
  std::string out(s);
  // Without the unsigned cast a negative char would be outside what tolower accepts.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string FindIn(std::string_view name, const std::vector<std::string>& dirs) {
  // A slash would let a name reach outside dirs.
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  const std::string lower = Lower(name);
  for (const std::string& dir : dirs) {
    // PKZIP.EXE is looked for as pkzip.exe, so the files on disk need lower-case names.
    std::string path = dir + "/" + lower;
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return {};
}

}  // namespace

// The program directory, then the data directory where an install keeps them apart.
std::vector<std::string> ShippedDirectories() {
  const ProgramDirs d = FindProgramDirs();
  std::vector<std::string> dirs;
  if (!d.programs.empty()) dirs.push_back(d.programs);
  // Equal directories are listed once, so that a missing file is not looked for twice.
  if (!d.data.empty() && d.data != d.programs) dirs.push_back(d.data);
  return dirs;
}

std::string FindShippedFile(std::string_view name) { return FindIn(name, ShippedDirectories()); }

bool IsShippedProgramName(std::string_view name) {
  const std::string lower = Lower(name);
  return std::find(kShippedPrograms.begin(), kShippedPrograms.end(), lower) != kShippedPrograms.end();
}

std::string FindShippedProgram(std::string_view name) {
  if (!IsShippedProgramName(name)) return {};
  return FindShippedFile(Lower(name));
}

std::string FindShippedDataFile(std::string_view name, const std::vector<std::string>& dirs) {
  const std::string lower = Lower(name);
  if (std::find(kShippedDataFiles.begin(), kShippedDataFiles.end(), lower) == kShippedDataFiles.end())
    return {};
  return FindIn(lower, dirs);
}

}  // namespace host
