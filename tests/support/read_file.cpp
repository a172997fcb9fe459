#include "support/read_file.h"

#include <fstream>
#include <sstream>

namespace support {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Through the stream buffer, a read that fails part way (a /proc file of a process that
  // has just ended) ends the copy instead of throwing.
  std::ostringstream out;
  if (in) out << in.rdbuf();
  return out.str();
}

}  // namespace support
