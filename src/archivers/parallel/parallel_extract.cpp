#include "archivers/parallel/parallel_extract.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "archivers/archive_reads.h"
#include "archivers/extract_guard.h"
#include "archivers/info_zip/tools.h"
#include "archivers/parallel/entry_groups.h"
#include "archivers/parallel/parallel_create.h"
#include "archivers/parallel/unzip_group_runs.h"
#include "archivers/parallel/unzip_groups.h"
#include "archivers/parallel/zip_part_runs.h"
#include "archivers/session/exit_codes.h"
#include "archivers/session/session.h"
#include "host/path_files.h"
#include "host/work_dir.h"

namespace archivers {
namespace {

constexpr std::string_view kHeading = "Archive:  ";
constexpr std::string_view kCreating = "   creating: ";
constexpr size_t kActionWidth = 13;  // "  inflating: ", " extracting: " and the like
constexpr uint16_t kMadeOnUnix = 3;

// Whether `line` is unzip's line for the entry `name`.
bool LineOf(std::string_view line, std::string_view name) {
  if (line.size() < kActionWidth || line.substr(kActionWidth - 2, 2) != ": ") return false;
  std::string_view rest = line.substr(kActionWidth);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' ')) rest.remove_suffix(1);
  return rest == name;
}

// A name unzip writes as it stands: no root, no "." or ".." or empty part, nothing it
// might convert (a backslash from another system than Unix is a separator to it) or pad.
bool PlainPath(const std::string& name, uint16_t madeBy) {
  if (name.empty() || name.front() == '/' || name.back() == ' ' ||
      ((madeBy >> 8) != kMadeOnUnix && name.find('\\') != std::string::npos)) {
    return false;
  }
  const std::string body = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
  size_t start = 0;
  for (;;) {
    const size_t slash = body.find('/', start);
    const std::string part = body.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The directories made here before the runs, in the order made; removed again when the
// extraction does not go ahead.
struct MadeDirs {
  std::vector<std::string> paths;
  void Undo() {
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) host::RemoveDirectory(*it);
    paths.clear();
  }
};

}  // namespace

std::string ExtractLinesShown(std::string_view output, const std::vector<std::string>& entries,
                              const std::unordered_set<std::string>& announced, bool firstGroup) {
  std::vector<std::string_view> lines;
  while (!output.empty()) {
    const size_t end = output.find('\n');
    const std::string_view line = output.substr(0, end == std::string_view::npos ? end : end + 1);
    output.remove_prefix(line.size());
    if (!firstGroup && line.starts_with(kHeading)) continue;
    lines.push_back(line);
  }
  std::string shown;
  size_t at = 0;
  // The heading stays first.
  if (at < lines.size() && lines[at].starts_with(kHeading)) shown += lines[at++];
  for (const std::string& name : entries) {
    if (announced.count(name) != 0) {
      shown += std::string(kCreating) + name + "\n";
      continue;
    }
    if (name.back() == '/') continue;  // there already: unzip is silent about it
    const auto found = std::find_if(lines.begin() + static_cast<ptrdiff_t>(at), lines.end(),
                                    [&](std::string_view l) { return LineOf(l, name); });
    if (found == lines.end()) continue;  // an entry unzip said nothing about
    const size_t upTo = static_cast<size_t>(found - lines.begin()) + 1;
    for (; at < upTo; ++at) shown += lines[at];
  }
  for (; at < lines.size(); ++at) shown += lines[at];
  return shown;
}

GroupedTest ExtractInGroups(const Session& s, const ArchivePath& archive, const std::string& unzip,
                            const std::string& archiveArg, const std::vector<std::string>& options,
                            const std::string& target, const ExtractGuard& guard,
                            const std::vector<std::string>& env) {
  GroupedTest result;
  // What the guard holds back is left out by the one run's -x.
  if (!guard.refused.empty()) return result;
  const bool overwrite = options == std::vector<std::string>{"-o"};
  if (!options.empty() && !overwrite) return result;  // flattened, or asked about
  std::vector<CentralEntry> entries;
  if (!ReadCentralDirectory(archive.host, entries)) return result;
  if (const auto comment = ArchiveComment(archive.host); !comment || !comment->empty())
    return result;
  for (const CentralEntry& e : entries) {
    if ((e.encrypted() && s.Password() == nullptr) || IsLinkEntry(e) ||
        !PlainPath(e.name, e.madeBy))
      return result;
  }
  const auto groups = GroupsOnEveryCore(s.environment, entries);
  if (!groups) return result;
  std::vector<std::string> names;
  for (const CentralEntry& e : entries) names.push_back(e.name);

  // The directories, in the order unzip would come to them, and whether each is there.
  std::vector<std::string> dirs;
  std::unordered_map<std::string, bool> there;
  std::unordered_set<std::string> announced;
  for (const std::string& name : names) {
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      const std::string dir = name.substr(0, slash + 1);
      if (there.count(dir) != 0) continue;
      struct stat st {};
      const bool exists = host::LinkStatOf(target + "/" + dir, st);
      if (exists && !S_ISDIR(st.st_mode)) return result;  // unzip's to complain about
      // One unzip announces a directory entry it comes to before anything inside it.
      if (!exists && dir == name) announced.insert(dir);
      there[dir] = exists;
      dirs.push_back(dir);
    }
    // Without -o a file already there would be asked about.
    if (!overwrite && name.back() != '/') {
      struct stat st {};
      if (host::LinkStatOf(target + "/" + name, st) || errno != ENOENT) return result;
    }
  }
  MadeDirs made;
  for (const std::string& dir : dirs) {
    if (there[dir]) continue;
    const std::string path = target + "/" + dir;
    if (!host::MakeDirectory(path, 0777)) {
      made.Undo();
      return result;
    }
    made.paths.push_back(path);
  }

  std::optional<host::WorkDir> work(std::in_place, std::filesystem::temp_directory_path().string(),
                              "pkunzip");
  if (!work->ok()) {
    made.Undo();
    return result;
  }
  std::vector<GroupJob> jobs(groups->size());
  for (size_t k = 0; k < jobs.size(); ++k) {
    jobs[k].argv = {"unzip"};
    jobs[k].argv.insert(jobs[k].argv.end(), options.begin(), options.end());
    jobs[k].argv.push_back(archiveArg);
    jobs[k].argv.insert(jobs[k].argv.end(), (*groups)[k].patterns.begin(),
                        (*groups)[k].patterns.end());
    jobs[k].output = work->File("group" + std::to_string(k + 1) + ".out");
  }
  result.ran = true;
  HeldSignals signals;
  GroupsOutcome outcome = RunUnzipGroups(unzip, env, target, jobs, signals, [&](size_t k) {
    const UnzipGroup& g = (*groups)[k];
    const std::vector<std::string> mine(names.begin() + static_cast<ptrdiff_t>(g.begin),
                                        names.begin() + static_cast<ptrdiff_t>(g.end));
    std::cout << ExtractLinesShown(ReadWhole(jobs[k].output), mine, announced, k == 0)
              << std::flush;
  });
  // The announced directories as one unzip leaves them: it sets their modes and times at
  // its end, by its own rules, which an unzip of them alone into the scratch applies.
  if (outcome.allRan && !announced.empty()) {
    const std::string dirsOut = work->File("dirs");
    host::MakeDirectory(dirsOut, 0700);
    const GroupsOutcome attributes = RunUnzipGroups(
        unzip, env, dirsOut, {{{"unzip", "-qq", archiveArg, "*/"}, work->File("dirs.out")}},
        signals, [](size_t) {});
    for (const std::string& dir : announced) {
      struct stat st {};
      if (attributes.interrupted != 0 || !host::LinkStatOf(dirsOut + "/" + dir, st)) break;
      host::CopyModeAndTimes(st, target + "/" + dir);
    }
    if (attributes.interrupted != 0) outcome.interrupted = attributes.interrupted;
  }
  work.reset();
  if (outcome.interrupted != 0) {
    result.failCode = kExitFailed;  // the signal ends us as we return
  } else if (!outcome.allRan) {
    result.failCode = s.Fail(kExitFailed, outcome.problem);
  } else {
    result.unzipCode = CombinedUnzipExit(outcome.codes);
  }
  return result;
}

}  // namespace archivers
