// zip2exe: the unzipsfx stub with the archive behind it, offsets fixed by zip -A, as
// <name>.exe in the current directory. The stub cannot decrypt, so an encrypted archive
// is refused rather than turned into a program that cannot unpack it.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "archivers/archive_reads.h"
#include "archivers/host_copy.h"
#include "archivers/programs/operations.h"
#include "host/path_files.h"
#include "host/work_dir.h"
#include "pc/dos_path_text.h"

namespace archivers {
namespace {

// "my archive.zip" -> "my archive.exe"; a name without a dot gets ".exe" added.
std::string ExeName(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base + ".exe";
}

}  // namespace

int RunZip2exe(const Session& s, const CommandLine& line) {
  ArchivePath archive;
  int code = 0;
  if (!OneArchiveOperand(s, line, "zip2exe", "convert", archive, code)) return code;

  std::vector<CentralEntry> entries;
  if (!ReadCentralDirectory(archive.host, entries)) {
    return s.Fail(kExitArchiveError,
                  archive.dosName + " is damaged or not an archive; repair it first");
  }
  for (const CentralEntry& e : entries) {
    if (e.encrypted()) {
      return s.Fail(kExitFailed, archive.dosName +
                                     " is encrypted, and the self-extractor cannot decrypt; "
                                     "make it from an archive without a password");
    }
  }
  std::string zip, stub;
  if (!s.FindInfoZip("zip", zip) || !s.FindInfoZip("unzipsfx", stub)) return kExitNotStarted;

  const std::string cwd = s.paths.HostCurrentDir();
  const std::string exeName = ExeName(archive.host);
  const std::string target = pc::JoinHostPath(cwd, exeName);
  if (!DirectoryWritable(cwd))
    return s.Fail(kExitCannotAccess, "cannot write in the current directory");
  struct stat st {};
  if (host::LinkStatOf(target, st) && (!S_ISREG(st.st_mode) || !FileWritable(s.files, target))) {
    return s.Fail(kExitCannotAccess, exeName + " exists and cannot be replaced");
  }

  // Held from before the work directory is made till after it is removed.
  host::HeldSignals signals;
  const host::WorkDir work(cwd, "zip2exe");
  if (!work.ok()) return s.Fail(kExitCannotAccess, "cannot write: " + work.error());
  const std::string made = work.File("new.exe");
  host::Fd fd = host::CreateNewFile(made, 0700);
  const bool opened = fd.Valid();
  int err = !opened ? errno : AppendFile(s.files, fd.get(), stub, UINT64_MAX);
  if (err == 0) err = AppendFile(s.files, fd.get(), archive.host, UINT64_MAX);
  // A program as the compiler would leave it: everyone may run it but for what the umask
  // withholds.
  if (opened && !host::SetModeOf(fd.get(), 0777 & ~host::UserUmask()) && err == 0) err = errno;
  if (opened && !fd.Close() && err == 0) err = errno;
  if (!opened || err != 0) {
    return s.Fail(err == ENOSPC ? kExitDiskFull : kExitCannotAccess,
                  std::string("cannot write ") + exeName + ": " + std::strerror(err));
  }

  ToolRun run;
  run.program = zip;
  // Quiet: zip would report the offsets it puts right, which is the point of the run.
  run.argv = {"zip", "-qA", made};
  run.env = ChildEnvironment(s.environment, nullptr, PasswordFor::Zip);
  run.input = ToolRun::Input::Nothing;
  run.signals = &signals;
  const ToolResult result = RunTool(run);
  if (result.interrupted != 0) return kExitFailed;  // the signal ends us once work is gone
  if (std::string problem = RunProblem("zip -A", result);
      !problem.empty() || result.exitCode != 0) {
    return s.Fail(result.started ? MapZipExit(result.exitCode, false) : kExitNotStarted,
                  problem.empty() ? "zip -A could not fix the offsets of " + exeName : problem);
  }
  // An older program of that name is replaced whole, never left half written.
  if (!host::MoveOver(made, target)) {
    return s.Fail(kExitCannotAccess, "cannot write " + exeName + ": " + std::strerror(errno));
  }
  std::cout << exeName << " written; run it to unpack " << entries.size()
            << (entries.size() == 1 ? " file" : " files") << " into the current directory."
            << std::endl;
  return kExitGood;
}

}  // namespace archivers
