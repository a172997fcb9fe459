#pragma once
// Which of a child's output lines reach the user: whole lines, as they come, except
// those that begin with one of the hidden texts.
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

class ShownLines {
 public:
  explicit ShownLines(const std::vector<std::string>& hidden) : hidden_(hidden) {}

  // The text to show now for another piece of output; a line waits for its end.
  std::string Take(std::string_view piece);
  // What is left at the end of the output, ending a line.
  std::string Finish();

 private:
  bool Hidden(std::string_view line) const;

  const std::vector<std::string>& hidden_;
  std::string pending_;  // the start of a line whose end has not come
};

}  // namespace archivers
