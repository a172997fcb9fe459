/*
 * Runs unzip -t over groups of an archive's entries at the same time and prints what reads as one
 * report. TestInGroups first decides whether grouping applies, and each refusal returns with `ran`
 * still false and nothing printed. As groups are handed over in archive order, their output files
 * are read, filtered through GroupLinesShown and printed, while the unfiltered text is kept.
 * CombinedVerdict needs that text, because the filter drops the verdicts and the later headings.
 */
#include "archivers/parallel/parallel_test.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>

#include "archivers/archive_reads.h"
#include "archivers/info_zip/tools.h"
#include "archivers/parallel/entry_groups.h"
#include "archivers/parallel/parallel_create.h"
#include "archivers/parallel/unzip_group_runs.h"
#include "archivers/parallel/unzip_groups.h"
#include "archivers/parallel/zip_part_runs.h"
#include "archivers/session/exit_codes.h"
#include "archivers/session/session.h"
#include "host/work_dir.h"

namespace archivers {
namespace {

constexpr std::string_view kHeading = "Archive:  ";
constexpr std::string_view kAllGood = "No errors detected in ";
constexpr std::string_view kSomeBad = "At least one ";
constexpr std::string_view kErrorWord = "At least one error was detected in ";
constexpr std::string_view kWarningWord = "At least one warning-error was detected in ";
constexpr std::string_view kNoneTested = "Caution:  zero files tested in ";

// "At least one " alone is too weak a sign of a verdict, so the line must also contain " was
// detected in "; other lines that merely begin that way stay on the screen.
bool IsVerdict(std::string_view line) {
  return line.starts_with(kAllGood) || line.starts_with(kNoneTested) ||
         (line.starts_with(kSomeBad) && line.find(" was detected in ") != std::string_view::npos);
}

std::string ReadWhole(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::string out;
  if (ec) return out;
  out.resize(static_cast<size_t>(size));
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    // The string is cut to what fread delivered, so a short read leaves no zero bytes at the end.
    // A file that cannot be sized or opened does not read as an error: the first gives an empty
    // string, the second a string of zeros.
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
  }
  return out;
}

// The archive's name as unzip's heading gives it.
std::string HeadingName(std::string_view output) {
  if (!output.starts_with(kHeading)) return {};
  const std::string_view rest = output.substr(kHeading.size());
  return std::string(rest.substr(0, rest.find('\n')));
}

}  // namespace

std::string GroupLinesShown(std::string_view output, bool firstGroup) {
  std::string shown;
  while (!output.empty()) {
    const size_t end = output.find('\n');
    // The newline stays part of the line. A last line without one is taken whole, since substr
    // with npos runs to the end, and the loop then stops on the emptied view.
    const std::string_view line = output.substr(0, end == std::string_view::npos ? end : end + 1);
    output.remove_prefix(line.size());
    if (IsVerdict(line) || (!firstGroup && line.starts_with(kHeading))) continue;
    shown += line;
  }
  return shown;
}

std::string CombinedVerdict(const std::vector<std::string>& outputs,
                            const std::vector<int>& codes) {
  // Only the first group's output is asked for the name; without a heading at its very start the
  // name is empty.
  const std::string name = outputs.empty() ? std::string() : HeadingName(outputs.front());
  if (std::all_of(codes.begin(), codes.end(), [](int c) { return c == 0; })) {
    return std::string(kAllGood) + "compressed data of " + name + ".\n";
  }
  // The outer loop runs over the wording, so an error in any group outranks a warning in an
  // earlier one. With a warning in group 1 and an error in group 2, the error sentence is
  // returned.
  for (const std::string_view word : {kErrorWord, kWarningWord}) {
    for (const std::string& out : outputs) {
      if (out.find(word) != std::string::npos) return std::string(word) + name + ".\n";
    }
  }
  // Some code was nonzero but no output held either sentence, so no verdict is made up; the exit
  // code alone tells of it.
  return {};
}

GroupedTest TestInGroups(const Session& s, const ArchivePath& archive, const std::string& unzip,
                         const std::string& archiveArg, const std::vector<std::string>& env) {
  GroupedTest result;
  std::vector<CentralEntry> entries;
  if (!ReadCentralDirectory(archive.host, entries)) return result;
  // A comment comes with every heading, and a question for a password from any group.
  if (const auto comment = ArchiveComment(archive.host); !comment || !comment->empty())
    return result;
  const bool encrypted = std::any_of(entries.begin(), entries.end(),
                                     [](const CentralEntry& e) { return e.encrypted(); });
  if (encrypted && s.Password() == nullptr) return result;
  const auto groups = GroupsOnEveryCore(s.environment, entries);
  if (!groups) return result;

  std::optional<host::WorkDir> work(std::in_place, std::filesystem::temp_directory_path().string(),
                              "pkunzip");
  if (!work->ok()) return result;
  std::vector<GroupJob> jobs(groups->size());
  for (size_t k = 0; k < jobs.size(); ++k) {
    jobs[k].argv = {"unzip", "-t", archiveArg};
    jobs[k].argv.insert(jobs[k].argv.end(), (*groups)[k].patterns.begin(),
                        (*groups)[k].patterns.end());
    jobs[k].output = work->File("group" + std::to_string(k + 1) + ".out");
  }
  // From here on the caller must not fall back to one unzip, as group output may already be on the
  // screen.
  result.ran = true;
  std::vector<std::string> outputs;
  HeldSignals signals;
  const GroupsOutcome outcome = RunUnzipGroups(unzip, env, {}, jobs, signals, [&](size_t k) {
    // Groups arrive in order, so outputs[k] belongs to group k and the front one carries the
    // heading CombinedVerdict reads.
    outputs.push_back(ReadWhole(jobs[k].output));
    const std::string lines = GroupLinesShown(outputs.back(), k == 0);
    std::cout << lines << std::flush;
    result.shown += lines;
  });
  work.reset();
  if (outcome.interrupted != 0) {
    result.failCode = kExitFailed;  // the signal ends us as we return
  } else if (!outcome.allRan) {
    result.failCode = s.Fail(kExitFailed, outcome.problem);
  } else {
    const std::string verdict = CombinedVerdict(outputs, outcome.codes);
    std::cout << verdict << std::flush;
    result.shown += verdict;
    // Severity decides, not the larger number: codes 11 and 2 combine to 2.
    result.unzipCode = CombinedUnzipExit(outcome.codes);
  }
  return result;
}

}  // namespace archivers
