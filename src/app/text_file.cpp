/*
 * Reads or writes text through one DOS handle and one byte buffer. The opening methods close what
 * was open and pass the outcome to Adopt, which resets the state. Reading then goes through Peek,
 * which refills the buffer, while writing gathers bytes until Flush. A write error stays in
 * failed_ until the next opening, so Close can still report it.
 */
#include "app/text_file.h"

#include "pc/dos.h"

namespace app {

namespace {
constexpr size_t kBufferSize = 4096;
constexpr int kCtrlZ = 0x1A;
}  // namespace

bool TextFile::Open(pc::Dos& dos, std::string_view name, TextFileMode mode) {
  if (IsOpen()) Close();
  const bool writing = mode == TextFileMode::Save;
  int h = -1;
  pc::DosError e = dos.Open(name, writing ? pc::OpenMode::Create : pc::OpenMode::Read, h);
  return Adopt(dos, writing, e, h);
}

bool TextFile::OpenShipped(pc::Dos& dos, std::string_view name) {
  if (IsOpen()) Close();
  int h = -1;
  pc::DosError e = dos.OpenShipped(name, h);
  return Adopt(dos, false, e, h);
}

bool TextFile::OpenTrusted(pc::Dos& dos, std::string_view name, pc::HostOpenMode trust) {
  if (IsOpen()) Close();
  int h = -1;
  pc::DosError e = dos.OpenTrusted(name, trust, h);
  return Adopt(dos, false, e, h);
}

bool TextFile::Adopt(pc::Dos& dos, bool writing, pc::DosError opened, int handle) {
  dos_ = &dos;
  writing_ = writing;
  failed_ = ended_ = false;
  buf_.clear();
  pos_ = 0;
  // The callers closed first, so handle_ is still -1 and a failed opening leaves the object not
  // open.
  if (opened != pc::DosError::None) return false;
  handle_ = handle;
  return true;
}

bool TextFile::Fill() {
  buf_.resize(kBufferSize);
  size_t got = 0;
  if (dos_->Read(handle_, buf_.data(), buf_.size(), got) != pc::DosError::None) got = 0;
  buf_.resize(got);
  pos_ = 0;
  return got > 0;
}

int TextFile::Peek() {
  if (!IsOpen() || writing_ || ended_) return -1;
  if (pos_ >= buf_.size() && !Fill()) return -1;
  int c = buf_[pos_];
  if (c == kCtrlZ) {
    // pos_ stays on the 1Ah and ended_ makes the end stick, so bytes after it are not returned.
    ended_ = true;
    return -1;
  }
  return c;
}

bool TextFile::Eof() { return Peek() < 0; }

std::string TextFile::ReadLine(size_t max) {
  std::string line;
  // With max 3, "abcdef" CR LF returns "abc" and the next call starts after the LF. An LF with no
  // CR before it is kept as data.
  for (int c; (c = Peek()) >= 0 && c != '\r'; ++pos_)
    if (line.size() < max) line.push_back(static_cast<char>(c));
  if (Peek() == '\r') {
    ++pos_;
    // Peek may refill here, so a CR LF split between two buffers is still one line end.
    if (Peek() == '\n') ++pos_;
  }
  return line;
}

bool TextFile::Flush() {
  if (buf_.empty()) return !failed_;
  size_t written = 0;
  if (dos_->Write(handle_, buf_.data(), buf_.size(), written) != pc::DosError::None ||
      written != buf_.size())
    failed_ = true;
  buf_.clear();
  return !failed_;
}

bool TextFile::Write(std::string_view text) {
  if (!IsOpen() || !writing_) return false;
  buf_.insert(buf_.end(), text.begin(), text.end());
  if (buf_.size() >= kBufferSize) Flush();
  return !failed_;
}

bool TextFile::Close() {
  if (!IsOpen()) return false;
  if (writing_) Flush();
  if (dos_->Close(handle_) != pc::DosError::None) failed_ = true;
  handle_ = -1;
  buf_.clear();
  return !failed_;
}

}  // namespace app
