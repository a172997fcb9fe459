#pragma once
// The one shared text file: read line by line with the old text-file rules (a line ends at
// CR, an LF right after it goes with it, 1Ah or the physical end ends the file), or
// written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos_error.h"
#include "pc/host_files.h"

namespace pc {
class Dos;
}

namespace app {

// The mode letters: 'L' opens an existing file for reading, 'S' creates or empties one.
enum class TextFileMode : char { Load = 'L', Save = 'S' };

class TextFile {
 public:
  bool Open(pc::Dos& dos, std::string_view name, TextFileMode mode);
  // For reading: the file of that name shipped with the system.
  bool OpenShipped(pc::Dos& dos, std::string_view name);
  // For reading, only when the host's rule for files taken on trust allows (pc::Dos::OpenTrusted).
  bool OpenTrusted(pc::Dos& dos, std::string_view name, pc::HostOpenMode trust);
  bool IsOpen() const { return handle_ >= 0; }
  bool Eof();
  // Reads up to max characters of the current line and skips the rest of it.
  std::string ReadLine(size_t max);
  // Buffered; false once any write has failed.
  bool Write(std::string_view text);
  // Flushes and closes; false when a write or the close failed.
  bool Close();

 private:
  bool Adopt(pc::Dos& dos, bool writing, pc::DosError opened, int handle);
  int Peek();  // next byte, -1 at the end of the data
  bool Fill();
  bool Flush();

  pc::Dos* dos_ = nullptr;
  int handle_ = -1;
  bool writing_ = false;
  bool failed_ = false;
  bool ended_ = false;  // 1Ah seen
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
};

}  // namespace app
