#pragma once
// One stamping or stripping run over one archive or every marked one.
#include <string_view>

#include "app/app_state.h"
#include "comments/stamp_comment.h"

namespace comments {

// target: one archive's name, or "list" for the names marked in the picker; choice: '1'
// stamps comment (read here from CommentFile), '2' strips. The caller saves the screen
// before and restores it after.
void RunCommentBatch(app::App& app, std::string_view target, char choice,
                     StampComment& comment);

}  // namespace comments
