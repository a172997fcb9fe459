/*
 * Finds the running binary's directory through /proc and derives the program and data directories
 * from it by fixed relative steps. The disk decides between the two layouts on each call; nothing
 * is cached.
 */
#include "host/program_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "host/install_layout.h"

namespace host {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


// Joins a relative step list such as "../libexec/velmore" onto dir, folding each ".."
// into dir so the result reads as a plain path.
std::string Follow(std::string dir, std::string_view steps) {
  while (!steps.empty()) {
    const size_t slash = steps.find('/');
    const std::string_view step = steps.substr(0, slash);
    steps = slash == std::string_view::npos ? std::string_view() : steps.substr(slash + 1);
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      // Drops the last component but never the root: "/usr/bin" with "../libexec/velmore" becomes
      // "/usr", then "/usr/libexec/velmore", while ".." on "/bin" or "/" gives "/".
      const size_t cut = dir.find_last_of('/');
      dir.resize(cut == 0 || cut == std::string::npos ? 1 : cut);
      continue;
    }
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    dir.append(step);
  }
  return dir;
}

}  // namespace

std::string ExecutableDir() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error and adds no terminator, so a full buffer may hold
    // only part of it and is doubled for another try.
    if (static_cast<size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<size_t>(n));
      const size_t cut = path.find_last_of('/');
      if (cut == std::string::npos) return {};
      path.resize(cut == 0 ? 1 : cut);
      return path;
    }
    buf.resize(buf.size() * 2);
  }
}

ProgramDirs ProgramDirsAround(const std::string& exeDir) {
  if (exeDir.empty()) return {};
  const std::string programs = Follow(exeDir, kProgramsFromBin);
  // Only the programs directory is tested; the data directory is returned unchecked.
  if (IsDirectory(programs)) return {programs, Follow(exeDir, kDataFromBin)};
  return {exeDir, exeDir};
}

ProgramDirs FindProgramDirs() { return ProgramDirsAround(ExecutableDir()); }

}  // namespace host
