#pragma once
// One large file made into an archive of its own, deflated on every core, with the records
// zip would have given it; the merge lays it into the new archive like any zip part.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archivers/parallel/block_deflate.h"

namespace archivers {

// Below this a file is left to zip: the threads would not win back their start.
inline constexpr uint64_t kBlockDeflateMinBytes = 16u << 20;

// The name zip stores for its input name `name` (with -j, `junkPaths`, the last part
// alone); empty when zip would do more to it than that (a "." or ".." part, a character
// outside printable ASCII, which zip may give a Unicode field of its own), so that the
// file is left to zip.
std::string StoredNameAsZip(const std::string& name, bool junkPaths);

// The percentage zip's progress line gives for `size` bytes packed into `packed`.
int ZipPercent(uint64_t size, uint64_t packed);
// The end of zip's progress line for a deflated file: " (deflated N%)".
std::string DeflatedNote(uint64_t size, uint64_t packed);
// zip's whole progress line for it, with its line end.
std::string AddingLine(const std::string& storedName, uint64_t size, uint64_t packed);

struct FilePart {
  bool ok = false;
  bool stopped = false;
  std::string error;  // when neither
  uint64_t size = 0;
  uint64_t packed = 0;
};

// Writes the new file `partPath` as an archive of one entry `storedName`, the regular file
// `hostPath` deflated at `level` on `threads` threads. On failure the part is removed.
FilePart DeflateFileToPart(const std::string& hostPath, const std::string& storedName, int level,
                           size_t threads, const std::string& partPath, const StopAsked& stop = {});

}  // namespace archivers
