#pragma once
// Child output with the alternate screen's oldest switch, DEC mode 47, spelled as mode
// 1047, the form libvterm knows: both switch screens without saving the cursor.
#include <string>
#include <string_view>

namespace host {

class AltScreenSpelling {
 public:
  // The output with each switch respelled. The beginning of a switch cut off at the end
  // is held back and put before the next output. The result lives until the next call.
  std::string_view Rewrite(std::string_view in);
  // What is held back, once the output has ended.
  std::string Flush();

 private:
  std::string held_;
  std::string out_;
};

}  // namespace host
