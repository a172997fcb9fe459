#pragma once
// A line typed at the comment prompt as it goes into the archive: control characters
// other than Tab are keys, not text (Esc and the sequences that arrows and function keys
// send, Ctrl+letters, Delete).
#include <string>
#include <string_view>

namespace archivers {

std::string CommentText(std::string_view typed);

}  // namespace archivers
