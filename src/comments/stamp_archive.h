#pragma once
// Stamping one archive of ZipupTargetPath with a comment, or stripping its comment.
#include <string_view>

#include "app/app_state.h"
#include "comments/stamp_comment.h"

namespace comments {

// Replaces the archive's comment by comment's (a Length of 0 strips it), through a new file
// that takes the archive's place whole, or leaves the archive as it was. Reports on the
// screen at the cursor, in the full-screen window; waits for a key after a stamp unless
// ListRun, and after every failure.
void StampArchive(app::App& app, std::string_view name, const StampComment& comment,
                  bool ListRun);

}  // namespace comments
