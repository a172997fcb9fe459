#include "archivers/parallel/parallel_create.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "archivers/info_zip/utf8_names.h"
#include "archivers/parallel/large_file_create.h"
#include "archivers/parallel/zip_merge.h"
#include "archivers/parallel/zip_part_runs.h"
#include "archivers/session/session.h"
#include "archivers/session/switches.h"
#include "host/path_files.h"
#include "host/work_dir.h"
#include "pc/dos_path_text.h"

namespace archivers {

PartJob ZipPartJob(const std::vector<std::string>& zipOptions, const std::string& partPath,
                   const std::vector<std::string>& names, size_t begin, size_t end) {
  PartJob job;
  job.argv = {"zip"};
  // Updating an archive that is not there is adding; with -u each part's zip would only
  // warn that its own part file was not found, naming it.
  std::copy_if(zipOptions.begin(), zipOptions.end(), std::back_inserter(job.argv),
               [](const std::string& option) { return option != "-u"; });
  job.argv.insert(job.argv.end(), {"-nw", partPath, "-@"});
  for (size_t i = begin; i < end; ++i) job.feed += names[i] + "\n";
  return job;
}

namespace {

bool SizesOf(const std::vector<std::string>& hostPaths, std::vector<uint64_t>& sizes,
             uint64_t& total) {
  sizes.clear();
  total = 0;
  for (const std::string& path : hostPaths) {
    struct stat st {};
    if (!host::StatOf(path, st)) return false;  // zip will say what is wrong with it
    sizes.push_back(static_cast<uint64_t>(st.st_size));
    total += sizes.back();
  }
  return true;
}

}  // namespace

std::vector<size_t> SplitByBytes(const std::vector<uint64_t>& sizes, size_t parts) {
  std::vector<size_t> starts;
  const size_t n = sizes.size();
  parts = std::min(parts, n);
  uint64_t left = 0;
  for (uint64_t size : sizes) left += size;
  size_t i = 0;
  for (size_t k = 0; k < parts; ++k) {
    starts.push_back(i);
    const size_t partsLeft = parts - k;
    if (partsLeft == 1) break;
    const uint64_t share = left / partsLeft;
    const size_t lastEnd = n - (partsLeft - 1);  // every later part keeps a file
    uint64_t sum = 0;
    // A file joins while that brings the part closer to its share than leaving it out.
    do {
      sum += sizes[i++];
    } while (i < lastEnd && sum + sizes[i] / 2 < share);
    left -= sum;
  }
  return starts;
}

size_t PartsFor(size_t files, uint64_t bytes, size_t cores) {
  const size_t parts = std::min(cores, files / kPartsMinFilesEach);
  return bytes < kPartsMinBytes || parts < 2 ? 1 : parts;
}

bool CoresToUse(char** environment, size_t machineCores, size_t& cores, std::string& error) {
  cores = std::max<size_t>(machineCores, 1);
  const std::string prefix = std::string(kCoresSetting) + "=";
  for (char** e = environment; e && *e; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with(prefix)) continue;
    const std::string_view value = entry.substr(prefix.size());
    size_t cap = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), cap);
    if (ec != std::errc() || end != value.data() + value.size() || cap == 0) {
      error = std::string(kCoresSetting) + " must be a whole number from 1 up, not \"" +
              std::string(value) + "\"";
      return false;
    }
    cores = std::min(cores, cap);
  }
  return true;
}

std::optional<int> CreateInParts(const Session& s, const PkzipSwitches& sw,
                                 const ArchivePath& archive,
                                 const std::vector<std::string>& zipOptions,
                                 const std::vector<std::string>& names,
                                 const std::vector<std::string>& hostPaths) {
  if (archive.exists || sw.move ||
      (sw.action != ZipAction::Add && sw.action != ZipAction::Update)) {
    return std::nullopt;
  }
  size_t cores = 1;
  std::string error;
  if (!CoresToUse(s.environment, std::thread::hardware_concurrency(), cores, error)) {
    return s.Fail(kExitBadParameters, error);
  }
  std::vector<uint64_t> sizes;
  uint64_t total = 0;
  if (!SizesOf(hostPaths, sizes, total)) return std::nullopt;
  std::string zip;
  if (!FindTool("zip", s.pathVar, zip, error)) return std::nullopt;  // the one run tells the user
  const LargeFilesRun large =
      CreateWithLargeFiles(s, archive, zip, zipOptions, names, hostPaths, sizes, cores);
  if (large.applies) return large.code;
  const size_t parts = PartsFor(sizes.size(), total, cores);
  if (parts < 2) return std::nullopt;

  HeldSignals signals;
  // A directory of our own beside the archive: the parts are as large as the archive, and
  // the merged file must be renamed onto the archive's file system.
  std::optional<host::WorkDir> work(std::in_place, pc::HostDirectoryOf(archive.host), "pkzip");
  if (!work->ok()) return std::nullopt;
  const std::vector<size_t> starts = SplitByBytes(sizes, parts);
  std::vector<PartJob> jobs(starts.size());
  std::vector<std::string> partPaths;
  for (size_t k = 0; k < starts.size(); ++k) {
    partPaths.push_back(work->File("part" + std::to_string(k + 1) + ".zip"));
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : names.size();
    jobs[k] = ZipPartJob(zipOptions, partPaths.back(), names, starts[k], end);
    if (k > 0) jobs[k].heldOutput = work->File("part" + std::to_string(k + 1) + ".out");
  }

  std::cout << "Compressing in " << jobs.size() << " parts at once." << std::endl;
  ArchiveMerge merge(work->File("whole.zip"), archive.host);
  // Each part is laid out while later ones are still compressing, and goes at once.
  auto lay = [&](size_t k, std::string& why) {
    if (!merge.Append(partPaths[k], why)) {
      why = "cannot merge the parts: " + why;
      return false;
    }
    host::RemoveFile(partPaths[k]);
    return true;
  };
  std::vector<std::string> env = ChildEnvironment(s.environment, s.Password(), PasswordFor::Zip);
  const Utf8Names utf8;
  utf8.AddTo(env);
  const PartsOutcome outcome = RunZipParts(zip, env, jobs, signals, lay);
  bool made = outcome.allGood;
  if (made && !merge.Finish(error)) {
    s.Tell("cannot merge the parts: " + error + "; zipping again in one run");
    made = false;
  }
  work.reset();
  if (made) return kExitGood;
  if (outcome.interrupted != 0) return kExitFailed;  // the signal ends us as we return
  if (!outcome.allGood) s.Tell(outcome.problem + "; zipping again in one run");
  return std::nullopt;
}

}  // namespace archivers
