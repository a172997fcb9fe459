/*
 * Builds a new archive from an ordered list of files through a single ArchiveMerge.
 * CreateWithLargeFiles first checks that at least one file can be deflated here, then takes the
 * list stretch by stretch: a large file goes through DeflateFileToPart, the others through
 * RunZipParts, and the parts of both are appended to the same merge. A failure is kept in
 * `problem`, a signal in `interrupted`; either one keeps the merge from being finished. The caller
 * learns one of three things: not applicable, an exit code, or applicable without a code, which
 * means one plain zip run.
 */
#include "archivers/parallel/large_file_create.h"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include "archivers/info_zip/tools.h"
#include "archivers/parallel/deflate_file_part.h"
#include "archivers/parallel/parallel_create.h"
#include "archivers/parallel/zip_merge.h"
#include "archivers/parallel/zip_part_runs.h"
#include "archivers/session/exit_codes.h"
#include "archivers/session/session.h"
#include "host/path_files.h"
#include "host/work_dir.h"
#include "pc/dos_path_text.h"

namespace archivers {
namespace {

constexpr uint32_t kOddSize = 0xFFFFFFFF;  // zip's own records for it are a case apart

// A run of files in the order given: one file deflated here, or files for zip.
struct Stretch {
  size_t begin = 0;
  size_t end = 0;
  bool blocks = false;
};

// A file deflated here stands alone, while neighbours meant for zip are joined. For {false, false,
// true, true, false} the stretches are [0,2), [2,3), [3,4) and [4,5).
std::vector<Stretch> StretchesOf(const std::vector<bool>& blocks) {
  std::vector<Stretch> out;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i] || out.empty() || out.back().blocks) {
      out.push_back({i, i + 1, blocks[i]});
    } else {
      out.back().end = i + 1;
    }
  }
  return out;
}

bool SignalWaiting(HeldSignals& signals) {
  return signals.Waiting() && signals.Take() != 0;
}

}  // namespace

std::string LargeFilesNote(size_t cores) {
  return "Compressing on " + std::to_string(cores) + " cores at once.";
}

std::optional<int> LevelForBlocks(const std::vector<std::string>& zipOptions) {
  // Used when no digit is given; of several digits the last one wins, so "-1" then "-9" gives 9.
  // "-0" matches neither test and returns nothing.
  int level = 6;
  for (const std::string& option : zipOptions) {
    // With -y a link is stored as one; links are zip's anyway (see FilesForBlocks).
    if (option == "-u" || option == "-j" || option == "-y") continue;
    if (option.size() == 2 && option[0] == '-' && option[1] >= '1' && option[1] <= '9') {
      level = option[1] - '0';
      continue;
    }
    return std::nullopt;  // storing, moving, freshening: zip's
  }
  return level;
}

std::vector<bool> FilesForBlocks(const std::vector<std::string>& names,
                                 const std::vector<std::string>& hostPaths,
                                 const std::vector<uint64_t>& sizes, bool junkPaths) {
  std::vector<bool> blocks(names.size(), false);
  for (size_t i = 0; i < names.size(); ++i) {
    // The size is tested first, so that the file system is asked only about files large enough to
    // matter.
    if (sizes[i] < kBlockDeflateMinBytes || sizes[i] == kOddSize) continue;
    struct stat st {};
    // A link is zip's to follow or store as it is told.
    if (!host::LinkStatOf(hostPaths[i], st) || !S_ISREG(st.st_mode)) continue;
    blocks[i] = !StoredNameAsZip(names[i], junkPaths).empty();
  }
  return blocks;
}

LargeFilesRun CreateWithLargeFiles(const Session& s, const ArchivePath& archive,
                                   const std::string& zip,
                                   const std::vector<std::string>& zipOptions,
                                   const std::vector<std::string>& names,
                                   const std::vector<std::string>& hostPaths,
                                   const std::vector<uint64_t>& sizes, size_t cores) {
  LargeFilesRun run;
  // Returns before `applies` is set let the caller go on to its ordinary split into parts.
  if (s.Password() != nullptr || cores < 2) return run;  // zip encrypts
  const std::optional<int> level = LevelForBlocks(zipOptions);
  if (!level) return run;
  bool junkPaths = false;
  for (const std::string& option : zipOptions) junkPaths = junkPaths || option == "-j";
  const std::vector<bool> blocks = FilesForBlocks(names, hostPaths, sizes, junkPaths);
  if (std::find(blocks.begin(), blocks.end(), true) == blocks.end()) return run;

  // From here on a return without a code sends the caller straight to one zip run, past its own
  // split.
  run.applies = true;
  // Declared before the work directory and so destroyed after it: on every return the directory is
  // gone before the signals are let go.
  HeldSignals signals;
  std::optional<host::WorkDir> work(std::in_place, pc::HostDirectoryOf(archive.host), "pkzip");
  if (!work->ok()) return run;
  std::cout << LargeFilesNote(cores) << std::endl;
  ArchiveMerge merge(work->File("whole.zip"), archive.host);
  // No password is passed on, as a session with one has already been turned away.
  const std::vector<std::string> env = ChildEnvironment(s.environment, nullptr, PasswordFor::Zip);
  std::string problem;
  bool interrupted = false;
  size_t made = 0;  // parts so far, for their names
  for (const Stretch& stretch : StretchesOf(blocks)) {
    if (stretch.blocks) {
      const size_t i = stretch.begin;
      const std::string stored = StoredNameAsZip(names[i], junkPaths);
      const std::string part = work->File("part" + std::to_string(++made) + ".zip");
      // zip's line comes in two pieces too: the name as the file starts, the ratio at its end.
      std::cout << "  adding: " << stored << std::flush;
      const FilePart done = DeflateFileToPart(hostPaths[i], stored, *level, cores, part,
                                              [&] { return SignalWaiting(signals); });
      if (done.stopped) {
        interrupted = true;
        break;
      }
      std::string why;
      if (!done.ok || !merge.Append(part, why)) {
        // Ends the "adding" line, which is still open, before any message follows.
        std::cout << std::endl;
        problem = done.ok ? "cannot merge the parts: " + why : done.error;
        break;
      }
      std::cout << DeflatedNote(done.size, done.packed) << std::endl;
      // Dropped as soon as it is merged, so that finished parts do not pile up on the disk beside
      // the merged file.
      host::RemoveFile(part);
      continue;
    }
    std::vector<uint64_t> stretchSizes(sizes.begin() + static_cast<ptrdiff_t>(stretch.begin),
                                       sizes.begin() + static_cast<ptrdiff_t>(stretch.end));
    uint64_t bytes = 0;
    for (uint64_t size : stretchSizes) bytes += size;
    // Even when PartsFor gives 1 there is one job, starting at 0, because a stretch holds at least
    // one file.
    const std::vector<size_t> starts =
        SplitByBytes(stretchSizes, PartsFor(stretchSizes.size(), bytes, cores));
    std::vector<PartJob> jobs(starts.size());
    std::vector<std::string> parts;
    for (size_t k = 0; k < starts.size(); ++k) {
      parts.push_back(work->File("part" + std::to_string(++made) + ".zip"));
      // The starts count from the beginning of the stretch, the names from the beginning of the
      // list, so stretch.begin is added to both ends. For the stretch [3,8) with starts {0, 2} the
      // jobs take names [3,5) and [5,8).
      jobs[k] =
          ZipPartJob(zipOptions, parts.back(), names, stretch.begin + starts[k],
                     stretch.begin + (k + 1 < starts.size() ? starts[k + 1] : stretchSizes.size()));
      if (k > 0) jobs[k].heldOutput = parts.back() + ".out";
    }
    const PartsOutcome outcome =
        RunZipParts(zip, env, jobs, signals, [&](size_t k, std::string& why) {
          if (!merge.Append(parts[k], why)) {
            why = "cannot merge the parts: " + why;
            return false;
          }
          host::RemoveFile(parts[k]);
          return true;
        });
    if (outcome.interrupted != 0) interrupted = true;
    if (!outcome.allGood) {
      problem = outcome.problem;
      break;
    }
  }
  std::string error;
  // Finish is reached only when no stretch failed and no signal came in. So on the next line a
  // merge that is not whole, with nothing else to blame, means that Finish itself failed and
  // `error` holds its reason.
  const bool whole = problem.empty() && !interrupted && merge.Finish(error);
  if (problem.empty() && !interrupted && !whole) problem = "cannot merge the parts: " + error;
  // Clears the temporary files before the user is told anything and before the caller can start
  // zip again.
  work.reset();
  if (whole) {
    run.code = kExitGood;
  } else if (interrupted) {
    run.code = kExitFailed;  // the signal ends us as we return
  } else {
    // The code stays empty here, which is what makes the caller fall back to one zip.
    s.Tell(problem + "; zipping again in one run");
  }
  return run;
}

}  // namespace archivers
