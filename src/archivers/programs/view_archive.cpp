// The listing: unzip -v, through us on a terminal (a screen at a time) or when it is to
// be sorted, else straight out.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "archivers/archive_reads.h"
#include "archivers/info_zip/listing_sort.h"
#include "archivers/info_zip/unzip_name.h"
#include "archivers/info_zip/visible_controls.h"
#include "archivers/programs/operations.h"
#include "archivers/programs/paged_output.h"
#include "host/fd.h"

namespace archivers {
namespace {

// A reader that stops early (| head) closes the pipe: end as unzip itself does then, by
// SIGPIPE and without a word.
[[noreturn]] void EndByBrokenPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  std::_Exit(kExitFailed);  // SIGPIPE blocked by whoever started us
}

}  // namespace

int ViewArchive(const Session& s, const ArchivePath& archive, const std::string& sortKeys,
                bool reverse) {
  std::string unzip;
  if (!s.FindInfoZip("unzip", unzip)) return kExitNotStarted;
  // Held till the temporary link is gone.
  host::HeldSignals signals;
  const UnzipName name(archive.host);
  if (!name.ok()) return s.Fail(kExitCannotAccess, "cannot make a temporary link");

  const bool sorted = !sortKeys.empty() || reverse;
  // On a terminal the listing comes through us, to stop after each screen.
  const bool paged = host::IsTerminal(STDOUT_FILENO) && host::IsTerminal(STDIN_FILENO);
  ToolRun run;
  run.program = unzip;
  run.argv = {"unzip", "-v", name.arg()};
  run.env = ChildEnvironment(s.environment, nullptr, PasswordFor::Unzip);
  run.input = ToolRun::Input::Nothing;
  run.detachTerminal = true;
  if (sorted || paged) run.output = ToolRun::Output::Capture;
  else if (host::IsTerminal(1)) run.output = ToolRun::Output::Relay;  // names made visible
  run.signals = &signals;
  const ToolResult result = RunTool(run);
  if (result.interrupted != 0) return kExitFailed;  // the signal ends us as we return
  if (result.signal == SIGPIPE) EndByBrokenPipe();
  if (std::string problem = RunProblem("unzip", result); !problem.empty()) {
    return s.Fail(result.started ? kExitFailed : kExitNotStarted, problem);
  }
  const std::string listing = ForTerminal(
      1, sorted ? SortVerboseListing(result.output, sortKeys, reverse) : result.output);
  if (paged) {
    ShowPaged(listing);
  } else if (sorted) {
    std::cout << listing << std::flush;
    if (!std::cout && errno == EPIPE) EndByBrokenPipe();
  }

  ArchiveFacts facts;
  facts.exists = true;
  facts.beginsWithLocalHeader = BeginsWithLocalHeader(archive.host);
  return MapUnzipExit(result.exitCode, facts);
}

}  // namespace archivers
