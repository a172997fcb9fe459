// pkzipfix: zip -F, then zip -FF, into a new archive in the current directory; the
// original is never written. zip asks questions on stdin and, at the end of its input,
// asks again for ever: it gets its answers and a limit on the lines it prints. The whole
// run has one time limit, and what zip writes is bounded by the archive's size: a repair
// only copies what the archive holds.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "archivers/archive_reads.h"
#include "archivers/host_copy.h"
#include "archivers/info_zip/unzip_name.h"
#include "archivers/programs/operations.h"
#include "archivers/repair/tested_entries.h"
#include "archivers/repair/whole_headers.h"
#include "archivers/repair/zip_mend.h"
#include "host/link_paths.h"
#include "host/monotonic_clock.h"
#include "host/path_files.h"
#include "host/work_dir.h"

namespace archivers {
namespace {

// A name taken by anything, a link that leads nowhere too.
bool Exists(const Session& s, const std::string& hostPath) {
  pc::HostEntry entry;
  return s.files.Stat(hostPath, entry) == pc::DosError::None || host::LinkText(hostPath);
}

// pkfixed.zip, or the first free pkfixNNN.zip when that is taken (in any case).
bool ChooseOutput(const Session& s, std::string& host) {
  for (int n = 0; n < 1000; ++n) {
    char name[16];
    if (n == 0) {
      std::snprintf(name, sizeof name, "pkfixed.zip");
    } else {
      std::snprintf(name, sizeof name, "pkfix%03d.zip", n);
    }
    if (s.paths.Resolve(name, host) == pc::DosError::None && !Exists(s, host)) {
      return true;
    }
  }
  return false;
}

// The limits of one repair, from the size of the archive.
struct Limits {
  int64_t deadline = 0;  // MonotonicMs
  uint64_t written = 0;  // bytes a zip run may add to the work directory
  size_t lines = 0;      // lines of zip's output
};

Limits LimitsFor(uint64_t archiveSize) {
  Limits l;
  l.deadline = host::MonotonicMs() + 120000 + static_cast<int64_t>(archiveSize >> 23) * 1000;
  // Each entry copied costs its local header and data once and a central header of at most
  // twice the local one's size.
  l.written = 2 * archiveSize + (1u << 20);
  // A line or two per entry, and every entry takes more than 16 bytes; a question asked in
  // a loop passes the limit within a fraction of a second.
  l.lines = 10000 + static_cast<size_t>(archiveSize / 16);
  return l;
}

int64_t TimeLeft(const Limits& limits) {
  return std::max<int64_t>(1, limits.deadline - host::MonotonicMs());
}

ToolResult RunZip(const Session& s, host::HeldSignals& signals, const std::string& zip,
                  std::vector<std::string> argv, std::string answers, const host::WorkDir& work,
                  const Limits& limits) {
  ToolRun run;
  run.signals = &signals;
  run.program = zip;
  run.argv = std::move(argv);
  run.env = ChildEnvironment(s.environment, nullptr, PasswordFor::Zip);
  run.input = ToolRun::Input::Feed;
  run.feed = std::move(answers);
  run.output = ToolRun::Output::CaptureAndShow;
  // Questions answered for the user, and the offsets zip checks and puts right itself.
  run.hiddenLines = {"Is this a single-disk archive?", "Zip entry offsets "};
  run.detachTerminal = true;
  run.timeLimitMs = TimeLeft(limits);
  run.lineLimit = limits.lines;
  const uint64_t bound = work.Bytes() + limits.written;
  run.withinBound = [&work, bound] { return work.Bytes() <= bound; };
  ToolResult result = RunTool(run);
  // A run quicker than the first look.
  if (work.Bytes() > bound) result.outOfBound = true;
  return result;
}

// "6 of the 9 entries", "all 9 entries", "6 of at least 7 entries".
std::string RecoveredText(uint64_t recovered, const std::optional<EntryClaim>& claim) {
  const auto entries = [](uint64_t n) {
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
  };
  if (!claim || claim->count <= recovered) {
    return (claim && claim->exact && recovered > 1 ? "all " : "") + entries(recovered);
  }
  return std::to_string(recovered) + " of " + (claim->exact ? "the " : "at least ") +
         entries(claim->count);
}

// "3 of 4 entries recovered whole; damaged: a.txt", from unzip -t's line for each entry of
// the repaired archive; none when its lines cannot be told apart.
std::optional<std::string> DamagedNames(const std::string& archive, const std::string& unzipOutput,
                                        uint64_t entries, const std::optional<EntryClaim>& claim) {
  constexpr size_t kNamed = 10;
  std::vector<CentralEntry> all;
  const std::optional<std::vector<size_t>> bad = DamagedEntries(unzipOutput, entries);
  if (!bad || bad->empty() || !ReadCentralDirectory(archive, all) || all.size() != entries)
    return std::nullopt;
  const bool lost = claim && claim->count > entries;
  const uint64_t held = lost ? claim->count : entries;
  std::string text = std::to_string(entries - bad->size()) + " of " +
                     (lost && !claim->exact ? "at least " : "") + std::to_string(held) +
                     (held == 1 ? " entry" : " entries") + " recovered whole; damaged: ";
  for (size_t i = 0; i < bad->size() && i < kNamed; ++i)
    text += (i ? ", " : "") + all[(*bad)[i]].name;
  if (bad->size() > kNamed) text += ", and " + std::to_string(bad->size() - kNamed) + " more";
  return text;
}

// Info-ZIP's copy gets a central directory of our own, which must satisfy our strict
// reading and unzip -t (encrypted entries cannot be tested without the password; their
// headers have to do) before it is called good. The file is moved out only then.
int Finish(const Session& s, host::HeldSignals& signals, const host::WorkDir& work,
           const std::string& unzip, const std::string& made, const MendedDirectory& mended,
           const std::string& target, const std::optional<EntryClaim>& claim,
           const Limits& limits) {
  const std::string written = target.substr(target.find_last_of('/') + 1);
  const std::string result = work.File("mended.zip");
  if (const pc::DosError e = WriteMended(s.files, made, mended, result); e != pc::DosError::None)
    return s.Fail(e == pc::DosError::WriteFault ? kExitDiskFull : kExitCannotAccess,
                  DosErrorText(e, written));
  int code = kExitGood;
  std::string verdict, damaged;
  const ArchiveCheck check = CheckArchive(result);
  if (!check.sound) {
    verdict = "but it fails its check: " + check.problem + ".";
    code = kExitWarning;
  } else if (check.encrypted) {
    verdict = "its entries are encrypted and were not tested.";
  } else {
    const UnzipName name(result);
    ToolRun run;
    run.program = unzip;
    run.argv = {"unzip", "-t", name.arg()};
    run.env = ChildEnvironment(s.environment, nullptr, PasswordFor::Unzip);
    run.input = ToolRun::Input::Nothing;
    run.output = ToolRun::Output::Capture;
    run.detachTerminal = true;
    run.timeLimitMs = TimeLeft(limits);
    run.signals = &signals;
    const ToolResult test = RunTool(run);
    if (test.interrupted != 0) return kExitFailed;  // the signal ends us once work is gone
    const std::optional<std::string> names =
        test.started ? DamagedNames(result, test.output, check.entries, claim) : std::nullopt;
    if (test.started && test.exitCode == 0) {
      verdict = "it passes its test.";
    } else if (test.timedOut) {
      verdict = "but its test ran too long and was stopped.";
      code = kExitWarning;
    } else if (names) {
      damaged = *names;
      code = kExitWarning;
    } else {
      std::cout << test.output;
      verdict = "but it still fails its test.";
      code = kExitWarning;
    }
  }
  // Out of the work directory by the host's rename, which never replaces a file.
  if (const pc::DosError e = s.files.Rename(result, target); e != pc::DosError::None) {
    return s.Fail(kExitCannotAccess, DosErrorText(e, written));
  }
  const uint64_t recovered = check.sound ? check.entries : mended.entries;
  if (claim && recovered < claim->count) code = kExitWarning;
  if (!damaged.empty()) {
    std::cout << written << " written; " << damaged << std::endl;
    return code;
  }
  std::cout << written << " written with " << RecoveredText(recovered, claim) << " recovered; "
            << verdict << std::endl;
  return code;
}

}  // namespace

int RunPkzipfix(const Session& s, const CommandLine& line) {
  ArchivePath archive;
  int code = 0;
  if (!OneArchiveOperand(s, line, "pkzipfix", "repair", archive, code)) return code;
  // Repaired, such an archive would unpack the shared data once for each entry, and no
  // test would refuse it any more.
  if (const std::optional<Overlap> o = FindOverlap(archive.host)) {
    return s.Fail(kExitArchiveError, archive.dosName + " is not repaired: its entries " +
                                         std::to_string(o->first) + " (" + o->firstName + ") and " +
                                         std::to_string(o->second) + " (" + o->secondName +
                                         ") overlap");
  }

  std::string zip, unzip;
  if (!s.FindInfoZip("zip", zip) || !s.FindInfoZip("unzip", unzip)) return kExitNotStarted;
  const std::string cwd = s.paths.HostCurrentDir();
  if (!DirectoryWritable(cwd))
    return s.Fail(kExitCannotAccess, "cannot write in the current directory");
  std::string outHost;
  if (!ChooseOutput(s, outHost))
    return s.Fail(kExitCannotAccess, "no free name for the repaired archive");
  // Held from before the work directory is made till after it is removed.
  host::HeldSignals signals;
  const host::WorkDir work(cwd, "pkzipfix");
  if (!work.ok()) return s.Fail(kExitCannotAccess, "cannot write: " + work.error());
  const std::string made = work.File("fixed.zip");

  pc::HostEntry entry;
  s.files.Stat(archive.host, entry);
  const uint64_t size = entry.size;
  const Limits limits = LimitsFor(size);
  const std::optional<EntryClaim> claim = ClaimedEntries(archive.host);
  const WholeHeaders originals = WholeHeaders::Of(archive.host);

  // -F asks only where the other parts of a split archive are: "q" gives up.
  const ToolResult fixed =
      RunZip(s, signals, zip, {"zip", "-F", archive.host, "--out", made}, "q\n", work, limits);
  if (fixed.interrupted != 0) return kExitFailed;
  MendedDirectory mended;
  // -F can end well with nothing in its archive, when the directory points nowhere.
  if (RunProblem("zip", fixed).empty() && fixed.exitCode == 0 && Exists(s, made) &&
      MendCentralDirectory(made, host::UserUmask(), mended, &originals)) {
    return Finish(s, signals, work, unzip, made, mended, outHost, claim, limits);
  }
  s.files.Erase(made);
  if (fixed.outOfBound)
    std::cout << "\nzip -F wrote more than " << archive.dosName << " holds and was stopped.";
  std::cout << "\nzip -F could not repair " << archive.dosName << "; salvaging with zip -FF.\n"
            << std::flush;

  // zip -FF copies an entry cut off by the end of the file as if it were whole; it gets
  // the file up to the start of that entry instead.
  std::string source = archive.host;
  if (const auto cut = FirstCutEntry(archive.host); cut && *cut > 0) {
    source = work.File("whole-entries.zip");
    // A new name in our own directory, which nobody else may write in.
    if (const int err = CopyFileStart(s.files, archive.host, *cut, source); err != 0)
      return s.Fail(kExitCannotAccess,
                    std::string("cannot write a working copy: ") + std::strerror(err));
  }
  // "Is this a single-disk archive?" yes; then "q" to any question about split parts.
  const ToolResult salvage =
      RunZip(s, signals, zip, {"zip", "-FF", source, "--out", made}, "y\nq\n", work, limits);
  if (salvage.interrupted != 0) return kExitFailed;
  if (std::string problem = RunProblem("zip -FF", salvage); !problem.empty()) {
    return s.Fail(salvage.started ? kExitArchiveError : kExitNotStarted,
                  problem + "; " + archive.dosName + " could not be repaired");
  }
  if (salvage.exitCode != 0 || !Exists(s, made)) {
    return s.Fail(kExitArchiveError, archive.dosName + " could not be repaired (zip -FF exit " +
                                         std::to_string(salvage.exitCode) + ")");
  }
  if (!MendCentralDirectory(made, host::UserUmask(), mended, &originals))
    return s.Fail(kExitArchiveError, "nothing in the archive could be saved");
  return Finish(s, signals, work, unzip, made, mended, outHost, claim, limits);
}

}  // namespace archivers
