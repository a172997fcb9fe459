/*
 * Turns what a user typed and what a tool did into host paths, messages and exit codes.
 * ResolveArchive completes an archive name, resolves it through the session's DosPaths and then
 * checks the host file. Failures go through Fail, which prints one line by way of Tell and hands
 * the code back. RunProblem and DosErrorText only build text, so their callers choose the code and
 * do the printing.
 */
#include "archivers/session/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "archivers/info_zip/visible_controls.h"
#include "host/path_files.h"
#include "pc/ascii.h"

namespace archivers {

void Session::Tell(std::string_view message) const {
  // Flushed first so that output already written to stdout appears before the message when both
  // streams share a terminal.
  std::cout.flush();
  // Messages name entries and link texts, which an archive chooses.
  std::cerr << ProgramLabel(program) << ": " << ForTerminal(2, message) << "\n";
}

int Session::Fail(int code, std::string_view message) const {
  Tell(message);
  return code;
}

bool Session::FindInfoZip(std::string_view name, std::string& path) const {
  std::string error;
  if (FindTool(name, pathVar, path, error)) return true;
  Tell(error);
  return false;
}

std::string DosErrorText(pc::DosError error, std::string_view dosPath) {
  const std::string name(dosPath);
  switch (error) {
    case pc::DosError::None:
      return {};
    case pc::DosError::FileNotFound:
      return "file not found: " + name;
    case pc::DosError::PathNotFound:
      return "path not found: " + name;
    case pc::DosError::AccessDenied:
      return "permission denied: " + name;
    case pc::DosError::FileExists:
      return "already exists: " + name;
    case pc::DosError::InvalidDrive:
      return "no such drive: " + name;
    default:
      return "cannot use " + name + " (DOS error " + std::to_string(static_cast<int>(error)) + ")";
  }
}

bool ResolveArchive(const Session& s, std::string_view dosName, bool mustExist, ArchivePath& out,
                    int& code) {
  out.dosName = std::string(dosName);
  // A colon ends the directory part too: "A:" has an empty last component and is refused, while
  // "C:TEST" is judged by "TEST" alone.
  const size_t base = out.dosName.find_last_of("\\/:");
  const std::string last = base == std::string::npos ? out.dosName : out.dosName.substr(base + 1);
  if (last.empty()) {
    code = s.Fail(kExitBadParameters, "not an archive name: " + out.dosName);
    return false;
  }
  // The extension follows the name's case: "test" gives test.zip, "Test" Test.ZIP.
  if (last.find('.') == std::string::npos)
    out.dosName += pc::LowerAscii(last) == last ? ".zip" : ".ZIP";
  // Must come before Resolve, which takes a path without wildcards.
  if (HasWildcards(out.dosName)) {
    code = s.Fail(kExitBadParameters, "an archive name cannot hold wildcards: " + out.dosName);
    return false;
  }
  const pc::DosError e = s.paths.Resolve(out.dosName, out.host);
  // Success does not mean the file exists, because Resolve lets the last component be missing.
  // That is why the host file is looked at separately below.
  if (e != pc::DosError::None) {
    code = s.Fail(e == pc::DosError::PathNotFound || e == pc::DosError::FileNotFound
                      ? kExitNotFound
                      : kExitCannotAccess,
                  DosErrorText(e, out.dosName));
    return false;
  }
  struct stat st {};
  out.exists = host::StatOf(out.host, st);
  // zip would make the file a dangling link names, wherever that is.
  if (!out.exists && host::LinkStatOf(out.host, st) && S_ISLNK(st.st_mode)) {
    code = s.Fail(kExitCannotAccess, "a link that leads nowhere: " + out.dosName);
    return false;
  }
  if (out.exists && !S_ISREG(st.st_mode)) {
    code = s.Fail(kExitCannotAccess, "not a file: " + out.dosName);
    return false;
  }
  if (mustExist && !out.exists) {
    code = s.Fail(kExitNotFound, "archive not found: " + out.dosName);
    return false;
  }
  if (out.exists && !host::MayAccess(out.host, R_OK)) {
    code = s.Fail(kExitCannotAccess, "cannot read " + out.dosName + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// The order decides which cause is named when several hold. The signal comes last, so a tool
// stopped for running too long or writing too much is reported with that reason and not with a
// bare signal number.
std::string RunProblem(std::string_view tool, const ToolResult& result) {
  const std::string name(tool);
  if (result.interrupted != 0) return name + " was interrupted";
  if (!result.started) return "cannot start " + name + ": " + result.error;
  if (result.timedOut) return name + " ran too long and was stopped";
  if (result.outputOverflow) return name + " would not stop writing and was stopped";
  if (result.outOfBound) return name + " wrote more than it may and was stopped";
  if (result.signal != 0) return name + " was ended by signal " + std::to_string(result.signal);
  return {};
}

bool DirectoryWritable(const std::string& hostDir) {
  struct stat st {};
  // Making a file in a directory takes search permission as well as write permission, hence both
  // bits.
  return host::StatOf(hostDir, st) && S_ISDIR(st.st_mode) && host::MayAccess(hostDir, W_OK | X_OK);
}

// A path whose Stat fails counts as not writable, so a missing file gives false.
bool FileWritable(pc::HostFiles& files, const std::string& hostPath) {
  pc::HostEntry entry;
  return files.Stat(hostPath, entry) == pc::DosError::None && !entry.readOnly &&
         host::MayAccess(hostPath, W_OK);
}

}  // namespace archivers
