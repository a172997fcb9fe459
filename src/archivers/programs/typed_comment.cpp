#include "archivers/programs/typed_comment.h"

namespace archivers {

std::string CommentText(std::string_view typed) {
  std::string kept;
  for (size_t i = 0; i < typed.size(); ++i) {
    const auto c = static_cast<unsigned char>(typed[i]);
    if (c == 0x1B) {
      // Esc alone, or Esc [ or Esc O with its parameters up to the final byte.
      if (i + 1 < typed.size() && (typed[i + 1] == '[' || typed[i + 1] == 'O')) {
        size_t j = i + 2;
        while (j < typed.size() && static_cast<unsigned char>(typed[j]) >= 0x20 &&
               static_cast<unsigned char>(typed[j]) < 0x40)
          ++j;
        i = j < typed.size() ? j : typed.size() - 1;
      }
      continue;
    }
    if ((c < 0x20 && c != '\t') || c == 0x7F) continue;
    kept.push_back(static_cast<char>(c));
  }
  return kept;
}

}  // namespace archivers
