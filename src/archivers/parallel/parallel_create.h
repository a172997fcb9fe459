#pragma once
// A new archive made on every core: the files split, in their order, into contiguous parts
// of about equal bytes, one zip run per part into a private temporary archive, and the
// parts merged into the archive. Whatever this does not take on runs as one zip.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archivers/parallel/zip_part_runs.h"

namespace archivers {

struct ArchivePath;
struct PkzipSwitches;
struct Session;

// Less work than this goes to one zip: starting and merging the parts would cost more
// than it saves.
inline constexpr uint64_t kPartsMinBytes = 8u << 20;
inline constexpr size_t kPartsMinFilesEach = 2;

// The setting that caps the number of zip runs at once; 1 makes every create one run.
inline constexpr const char* kCoresSetting = "VELMORE_ZIP_CORES";

// Where each part begins in `sizes` (the first at 0): at most `parts` contiguous parts,
// none empty, each as close to an equal share of the bytes left as whole files allow.
std::vector<size_t> SplitByBytes(const std::vector<uint64_t>& sizes, size_t parts);

// How many zips to run for `files` files of `bytes` in all on `cores` cores; 1 means one
// run pays better.
size_t PartsFor(size_t files, uint64_t bytes, size_t cores);

// The cores to use: the machine's, capped by the setting in `environment`. False, with
// the reason, when the setting is not a whole number from 1 up.
bool CoresToUse(char** environment, size_t machineCores, size_t& cores, std::string& error);

// The zip run that makes the part `partPath` of the files `names[begin, end)`.
PartJob ZipPartJob(const std::vector<std::string>& zipOptions, const std::string& partPath,
                   const std::vector<std::string>& names, size_t begin, size_t end);

// Makes the new archive in parts when it applies and pays: the archive does not exist yet
// and the switches are a plain add or update (no move, delete or freshen). `zipOptions`
// are the options before the archive name; `names` are zip's input names of `hostPaths`.
// The exit code when it ran in parts; nothing when the one zip is to run instead, which
// also follows a part that failed (every temporary file is gone by then).
std::optional<int> CreateInParts(const Session& s, const PkzipSwitches& sw,
                                 const ArchivePath& archive,
                                 const std::vector<std::string>& zipOptions,
                                 const std::vector<std::string>& names,
                                 const std::vector<std::string>& hostPaths);

}  // namespace archivers
