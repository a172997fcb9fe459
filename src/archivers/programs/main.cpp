// The four archiver programs in one binary: its name says which one runs.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "archivers/programs/command_line.h"
#include "archivers/programs/help_text.h"
#include "archivers/programs/operations.h"
#include "archivers/session/password_arg.h"
#include "host/alias_store_file.h"
#include "host/drive_handover.h"
#include "host/path_files.h"
#include "host/posix_files.h"
#include "host/user_folder.h"

int main(int argc, char** argv) {
  // Before anything else: the password leaves our command line.
  archivers::PasswordArg password = archivers::TakePassword(argc, argv);

  ::signal(SIGPIPE, SIG_IGN);  // a child that stops reading its stdin must not end us
  const archivers::Program program =
      archivers::ProgramFromArgv0(argc > 0 && argv[0] ? argv[0] : "");
  const archivers::CommandLine line = archivers::SplitCommandLine(argc, argv, password.indexes);
  if (line.help || program == archivers::Program::Unknown) {
    std::cout << archivers::HelpText(program) << std::flush;
    return program == archivers::Program::Unknown ? archivers::kExitBadParameters
                                                  : archivers::kExitGood;
  }
  const char* label = archivers::ProgramLabel(program);
  // zip and unzip split their option variables at blanks.
  if (password.given && (password.password.empty() ||
                         password.password.find_first_of(" \t\r\n") != std::string::npos)) {
    std::cerr << label << ": -s needs a password without blanks right after it, as in -sSECRET\n";
    return archivers::kExitBadParameters;
  }

  pc::DriveTable drives;
  std::string error;
  if (!host::ArchiverDriveTable(drives, error)) {
    std::cerr << label << ": " << error << "\n";
    return archivers::kExitBadParameters;
  }
  std::string cwd;
  if (!host::CurrentDirectory(cwd)) {
    std::cerr << label << ": cannot read the current directory: " << std::strerror(errno) << "\n";
    return archivers::kExitCannotAccess;
  }
  host::PosixFiles files;
  // The aliases velmore showed, kept in the same store; without it, the sorted numbering alone.
  host::AliasStoreFile aliases(host::UserFolderPath());
  archivers::DosPaths paths(files, drives, &aliases);
  if (paths.Start(cwd) != pc::DosError::None) {
    std::cerr << label << ": the current directory " << cwd << " lies on no drive\n";
    return archivers::kExitCannotAccess;
  }

  const archivers::Session session{
      program, std::move(password), environ, std::getenv("PATH"), paths, files};
  switch (program) {
    case archivers::Program::Pkzip:
      return archivers::RunPkzip(session, line);
    case archivers::Program::Pkunzip:
      return archivers::RunPkunzip(session, line);
    case archivers::Program::Zip2exe:
      return archivers::RunZip2exe(session, line);
    case archivers::Program::Pkzipfix:
      return archivers::RunPkzipfix(session, line);
    case archivers::Program::Unknown:
      break;
  }
  return archivers::kExitBadParameters;
}
