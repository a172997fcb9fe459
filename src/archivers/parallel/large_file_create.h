#pragma once
// A new archive that holds large files: each one deflated here on every core, the files
// between them by zip (in parts when they are enough), all merged in the order of the files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace archivers {

struct ArchivePath;
struct Session;

// What the screen says before a create that deflates a file on every core.
std::string LargeFilesNote(size_t cores);

// The level zip runs at with `zipOptions`, when those are all options that a file deflated
// here can follow (adding or updating into a new archive, paths kept or not, links stored as
// links, a level that deflates); nothing otherwise.
std::optional<int> LevelForBlocks(const std::vector<std::string>& zipOptions);

// Which of the files are deflated here: the regular ones of at least the threshold whose
// stored names are zip's input names as they stand.
std::vector<bool> FilesForBlocks(const std::vector<std::string>& names,
                                 const std::vector<std::string>& hostPaths,
                                 const std::vector<uint64_t>& sizes, bool junkPaths);

struct LargeFilesRun {
  bool applies = false;     // false: no file is deflated here, and the parts go as before
  std::optional<int> code;  // the exit code; nothing when one zip is to run instead
};

// Makes the archive when a file of it is deflated here: the caller has checked that it is
// new and the action is an add or update. Every temporary file is gone when it returns.
LargeFilesRun CreateWithLargeFiles(const Session& s, const ArchivePath& archive,
                                   const std::string& zip,
                                   const std::vector<std::string>& zipOptions,
                                   const std::vector<std::string>& names,
                                   const std::vector<std::string>& hostPaths,
                                   const std::vector<uint64_t>& sizes, size_t cores);

}  // namespace archivers
