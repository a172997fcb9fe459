#pragma once
// Loading the comment text that a stamping run writes.
#include "app/app_state.h"
#include "comments/stamp_comment.h"

namespace comments {

// Fills comment from the first 2,048 bytes of the file named by CommentFile, taken as they
// are. Unusable when the file cannot be opened for reading and writing (a read-only file
// counts as not openable; the disk-error box is shown) or when the text holds the record
// signature, which would break every reader of a stamped archive.
void ReadCommentFile(app::App& app, StampComment& comment);

}  // namespace comments
