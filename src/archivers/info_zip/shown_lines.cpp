/*
 * Gathers pieces of output into whole lines before testing them, since a hidden beginning may
 * itself be split between two pieces.
 */
#include "archivers/info_zip/shown_lines.h"

namespace archivers {

bool ShownLines::Hidden(std::string_view line) const {
  for (const std::string& h : hidden_) {
    if (line.starts_with(h)) return true;
  }
  return false;
}

std::string ShownLines::Take(std::string_view piece) {
  std::string shown;
  while (!piece.empty()) {
    const size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      pending_.append(piece);
      break;
    }
    pending_.append(piece.substr(0, end + 1));
    piece.remove_prefix(end + 1);
    if (!Hidden(pending_)) shown += pending_;
    pending_.clear();
  }
  return shown;
}

std::string ShownLines::Finish() {
  std::string rest;
  // The added line break makes whatever is written next start on its own line.
  if (!pending_.empty() && !Hidden(pending_)) rest = pending_ + "\n";
  pending_.clear();
  return rest;
}

}  // namespace archivers
