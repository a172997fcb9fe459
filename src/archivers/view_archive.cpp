// The listing: unzip -v, straight to the terminal, or through us when it is to be sorted.
#include <iostream>

#include "archivers/listing_sort.h"
#include "archivers/operations.h"
#include "archivers/unzip_name.h"
#include "archivers/zip_layout.h"

namespace archivers {

// Runs unzip with its input closed off and turns its result into an exit code.
int ViewArchive(const Session& s, const ArchivePath& archive, const std::string& sortKeys,
                bool reverse) {
  std::string unzip;
  if (!s.FindInfoZip("unzip", unzip)) return kExitNotStarted;
  const UnzipName name(archive.host);
  if (name.arg().empty()) return s.Fail(kExitCannotAccess, "cannot make a temporary link");

  // Reversing alone also needs the whole listing in memory; without keys or reversal nothing is
  // captured.
  const bool sorted = !sortKeys.empty() || reverse;
  ToolRun run;
  run.program = unzip;
  run.argv = {"unzip", "-v", name.arg()};
  run.env = ChildEnvironment(s.environment, nullptr, PasswordFor::Unzip);
  run.input = ToolRun::Input::Nothing;
  run.detachTerminal = true;
  if (sorted) run.output = ToolRun::Output::Capture;
  const ToolResult result = RunTool(run);
  // Checked before the output and exit code are used, since both describe a finished listing only
  // when unzip ran and exited by itself.
  if (std::string problem = RunProblem("unzip", result); !problem.empty()) {
    return s.Fail(result.started ? kExitFailed : kExitNotStarted, problem);
  }
  if (sorted) std::cout << SortVerboseListing(result.output, sortKeys, reverse) << std::flush;

  ArchiveFacts facts;
  // With this set, unzip's 9 becomes kExitUnexpectedEnd or kExitArchiveError, depending on the
  // first four bytes, and not kExitNotFound.
  facts.exists = true;
  facts.beginsWithLocalHeader = BeginsWithLocalHeader(archive.host);
  return MapUnzipExit(result.exitCode, facts);
}

}  // namespace archivers
