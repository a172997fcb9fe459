#pragma once
// Writing a stamped archive beside the old one and putting it in its place.
#include <cstdint>

#include "comments/stamp_comment.h"
#include "pc/dos_error.h"
#include "pc/pc.h"

namespace comments {

// How much of the archive one step of the copy takes before the screen may be shown.
inline constexpr uint64_t kCopyStepBytes = 8 * 1024 * 1024;

// Writes a new file beside the archive open as `archive` (where it lies, when the name is a
// link): the archive's first `keep` bytes, the comment's length and its text, with the
// archive's mode and exact time; makes it durable, renames it over the archive, and makes
// the directory durable. The archive is never erased: at every moment, crash or not, it is
// the old file or the whole new one, and at most a temporary file of a name no user file
// has is left, which the next rewrite of the archive clears. On failure the temporary file
// is gone, and the archive is as it was unless the error came from the last step (the
// directory), when it is the new one but may not yet be on the disk.
pc::DosError RewriteArchive(pc::Pc& pc, int archive, uint64_t keep, const StampComment& comment);

}  // namespace comments
