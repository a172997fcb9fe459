// pkunzip: extract into a directory, or test. unzip keeps every entry inside the target
// (it drops "../" and a leading "/" unless told otherwise, and we never tell it).
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "archivers/archive_reads.h"
#include "archivers/extract_guard.h"
#include "archivers/info_zip/unzip_name.h"
#include "archivers/info_zip/utf8_names.h"
#include "archivers/parallel/parallel_extract.h"
#include "archivers/parallel/parallel_test.h"
#include "archivers/programs/operations.h"
#include "archivers/programs/test_verdict.h"
#include "archivers/session/switches.h"
#include "host/fd.h"
#include "host/path_files.h"

namespace archivers {
namespace {

ArchiveFacts FactsOf(const ArchivePath& archive) {
  ArchiveFacts facts;
  facts.exists = archive.exists;
  facts.beginsWithLocalHeader = BeginsWithLocalHeader(archive.host);
  std::vector<CentralEntry> entries;
  facts.noEntries = ReadCentralDirectory(archive.host, entries) && entries.empty();
  return facts;
}

// The target directory, made (with its missing parents) when it does not exist yet.
bool PrepareTarget(const Session& s, const std::string& dosTarget, std::string& host, int& code) {
  std::string dos = dosTarget;
  while (dos.size() > 1 && (dos.back() == '\\' || dos.back() == '/') &&
         dos[dos.size() - 2] != ':') {
    dos.pop_back();
  }
  if (HasWildcards(dos)) {
    code = s.Fail(kExitBadParameters, "a target directory cannot hold wildcards: " + dosTarget);
    return false;
  }
  pc::DosError e = s.paths.Resolve(dos, host);
  if (e == pc::DosError::PathNotFound) {
    // A parent is missing too: make the parents first, one level at a time.
    const size_t cut = dos.find_last_of("\\/");
    if (cut == std::string::npos || cut == 0 || dos[cut - 1] == ':') {
      code = s.Fail(kExitCannotAccess, DosErrorText(e, dosTarget));
      return false;
    }
    std::string parent;
    if (!PrepareTarget(s, dos.substr(0, cut), parent, code)) return false;
    e = s.paths.Resolve(dos, host);
  }
  if (e != pc::DosError::None) {
    code = s.Fail(kExitCannotAccess, DosErrorText(e, dosTarget));
    return false;
  }
  struct stat st {};
  if (!host::StatOf(host, st)) {
    if (!host::MakeDirectory(host, 0777)) {
      code = s.Fail(kExitCannotAccess,
                    "cannot make directory " + dosTarget + ": " + std::strerror(errno));
      return false;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    code = s.Fail(kExitCannotAccess, "not a directory: " + dosTarget);
    return false;
  }
  if (!DirectoryWritable(host)) {
    code = s.Fail(kExitCannotAccess, "cannot write in " + dosTarget);
    return false;
  }
  return true;
}

// unzip <options> <archive>, options before the archive name as unzip wants them, run in
// the target directory so that it shows the names it writes as they are stored. An
// extraction leaves out what `guard` holds back; a test has no guard.
int RunUnzip(const Session& s, const ArchivePath& archive, const std::vector<std::string>& options,
             const std::string& target, const ExtractGuard* guard) {
  const bool test = guard == nullptr;
  std::string unzip;
  if (!s.FindInfoZip("unzip", unzip)) return kExitNotStarted;
  // Held till the temporary link is gone.
  host::HeldSignals signals;
  const UnzipName name(archive.host);
  if (!name.ok()) return s.Fail(kExitCannotAccess, "cannot make a temporary link");
  std::vector<std::string> env = ChildEnvironment(s.environment, s.Password(), PasswordFor::Unzip);
  ExtractNamesAsStored(env);
  ArchiveCheck structure;
  if (test) {
    structure = CheckArchive(archive.host, {.framingForgiven = true});
    if (structure.sound && structure.encrypted && !s.password.given) {
      s.Tell(archive.dosName + " is encrypted: it needs a password to be tested");
      return kExitWarning;
    }
  }
  const GroupedTest grouped =
      test ? TestInGroups(s, archive, unzip, name.arg(), env)
           : ExtractInGroups(s, archive, unzip, name.arg(), options, target, *guard, env);
  if (grouped.ran) {
    if (grouped.failCode != 0) return grouped.failCode;
    if (!test) return MapUnzipExit(grouped.unzipCode, FactsOf(archive));
    if (!structure.sound) s.Tell(archive.dosName + ": " + structure.problem);
    return TestVerdict({structure, FactsOf(archive), grouped.unzipCode, grouped.shown});
  }
  ToolRun run;
  run.program = unzip;
  run.argv = {"unzip"};
  run.argv.insert(run.argv.end(), options.begin(), options.end());
  run.argv.push_back(name.arg());
  if (guard != nullptr) {
    const std::vector<std::string> held = ExclusionArgs(*guard);
    run.argv.insert(run.argv.end(), held.begin(), held.end());
  }
  run.workDir = target;
  run.env = std::move(env);
  // unzip shows names with controls as they are but for ESC; on a terminal its lines
  // come through us. It flushes before each question, so a prompt is not held back.
  if (host::IsTerminal(1)) run.output = ToolRun::Output::Relay;
  if (test) {
    // Without a terminal a missing password ends the test instead of waiting for one.
    run.input = ToolRun::Input::Nothing;
    run.detachTerminal = true;
    run.output = ToolRun::Output::CaptureAndShow;  // for the verdict on the data
  }
  run.signals = &signals;
  const ToolResult result = RunTool(run);
  if (result.interrupted != 0) return kExitFailed;  // the signal ends us as we return
  if (std::string problem = RunProblem("unzip", result); !problem.empty()) {
    return s.Fail(result.started ? kExitFailed : kExitNotStarted, problem);
  }
  if (!test) return MapUnzipExit(result.exitCode, FactsOf(archive));
  if (!structure.sound) s.Tell(archive.dosName + ": " + structure.problem);
  return TestVerdict({structure, FactsOf(archive), result.exitCode, result.output});
}

}  // namespace

int RunPkunzip(const Session& s, const CommandLine& line) {
  PkunzipSwitches sw;
  std::string error;
  if (!ParsePkunzipSwitches(line.switches, sw, error, line.typed))
    return s.Fail(kExitBadParameters, error);
  if (line.operands.empty())
    return s.Fail(kExitBadParameters, "name the archive (pkunzip /h for help)");
  const size_t most = sw.test ? 1 : 2;
  if (line.operands.size() > most) {
    return s.Fail(kExitBadParameters, sw.test ? "-t tests one archive at a time"
                                              : "give the archive and at most a target directory");
  }
  ArchivePath archive;
  int code = 0;
  if (!ResolveArchive(s, line.operands[0], true, archive, code)) return code;
  if (sw.test) return RunUnzip(s, archive, {"-t"}, {}, nullptr);

  std::string target = s.paths.HostCurrentDir();
  if (line.operands.size() == 2 && !PrepareTarget(s, line.operands[1], target, code)) return code;
  std::vector<std::string> options;
  if (!sw.restorePaths) options.push_back("-j");
  if (sw.overwrite) options.push_back("-o");
  if (sw.newer) options.push_back("-u");
  if (sw.freshen) options.push_back("-f");
  // Without the names there is no knowing where the entries would go.
  std::vector<CentralEntry> entries;
  if (!ReadCentralDirectory(archive.host, entries)) {
    return s.Fail(kExitArchiveError,
                  "cannot read the directory of " + archive.dosName + "; repair it first");
  }
  const ExtractGuard guard = PlanExtraction(target, entries, !sw.restorePaths);
  if (guard.refused.size() == entries.size() && !entries.empty()) {
    std::vector<std::string> said;
    SettleExtraction(guard, host::UserUmask(), said);
    for (const std::string& note : said) s.Tell(note);
    return s.Fail(kExitNoFiles, "nothing of " + archive.dosName + " can be extracted there");
  }
  // Settled after the grouped runs as after one: modes follow the umask either way.
  code = RunUnzip(s, archive, options, target, &guard);
  std::vector<std::string> said;
  const size_t changed = SettleExtraction(guard, host::UserUmask(), said);
  for (const std::string& note : said) s.Tell(note);
  if (changed > 0 && code == kExitGood) code = kExitWarning;
  return code;
}

}  // namespace archivers
