#pragma once
// What every operation of the archiver programs works with: who we are, the password,
// the environment we were given, and the DOS view of the file system.
#include <string>
#include <string_view>

#include "archivers/info_zip/child_process.h"
#include "archivers/info_zip/tools.h"
#include "archivers/session/dos_paths.h"
#include "archivers/session/exit_codes.h"
#include "archivers/session/password_arg.h"
#include "archivers/session/program_name.h"

namespace archivers {

struct Session {
  Program program = Program::Unknown;
  PasswordArg password;
  char** environment = nullptr;
  const char* pathVar = nullptr;  // PATH, where Info-ZIP is looked for
  DosPaths& paths;
  pc::HostFiles& files;  // the host's file rules, as the DOS model under `paths` sees them

  const std::string* Password() const { return password.given ? &password.password : nullptr; }

  // One line on stderr, "PKZIP: <message>".
  void Tell(std::string_view message) const;
  // Tells the message and returns the code, for `return Fail(...)`.
  int Fail(int code, std::string_view message) const;

  // Finds an Info-ZIP program; when it is missing, tells which package to install.
  bool FindInfoZip(std::string_view name, std::string& path) const;
};

// An archive named on the command line, resolved. A name without an extension means
// NAME.ZIP, as it always has on DOS.
struct ArchivePath {
  std::string dosName;
  std::string host;
  bool exists = false;
};

// False (after telling why, with the exit code in `code`) when the path cannot be
// resolved, or when `mustExist` and there is no such file.
bool ResolveArchive(const Session& s, std::string_view dosName, bool mustExist, ArchivePath& out,
                    int& code);

// What to say when Info-ZIP could not be started or did not end by itself; empty when it
// ran and exited.
std::string RunProblem(std::string_view tool, const ToolResult& result);

// A DOS error in words, about a named path.
std::string DosErrorText(pc::DosError error, std::string_view dosPath);

// Whether a directory (host) takes new files. DOS has no read-only directories, so this is
// the host's answer.
bool DirectoryWritable(const std::string& hostDir);
// Whether an existing file may be replaced: it is not read-only by the host's rule (the
// owner bit, which decides even for root) and we may write it.
bool FileWritable(pc::HostFiles& files, const std::string& hostPath);

}  // namespace archivers
