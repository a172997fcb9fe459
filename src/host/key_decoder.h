#pragma once
// Turns the bytes a terminal sends into PC input: BIOS key pairs and mouse reports.
// Pure: the caller reads the terminal and keeps time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/host_ports.h"

namespace host {

// How long an Esc waits for the rest of a sequence before it counts as the Esc key.
inline constexpr int64_t kEscapeWaitMs = 25;

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; otherwise bytes above 127 are Latin-1.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // Decodes what arrived; an unfinished sequence is kept for the next call.
  void Feed(const uint8_t* data, size_t size, int64_t nowMs, std::vector<pc::InputEvent>& out);
  void Feed(const std::string& bytes, int64_t nowMs, std::vector<pc::InputEvent>& out) {
    Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nowMs, out);
  }

  // Whether an unfinished sequence waits, and the time by which its rest must come.
  bool Pending() const { return !held_.empty(); }
  int64_t PendingDeadline() const { return heldSinceMs_ + kEscapeWaitMs; }

  // Nothing more came in time: a lone Esc is the Esc key, Esc O is Alt+O, anything else
  // unfinished is dropped.
  void Expire(std::vector<pc::InputEvent>& out);

 private:
  enum class Parse { Done, NeedMore };
  // Decodes one item at the start of held_; removes what it used.
  Parse DecodeOne(std::vector<pc::InputEvent>& out, bool final);
  Parse DecodeEscape(std::vector<pc::InputEvent>& out, bool final);
  Parse DecodeCsi(size_t start, bool alt, std::vector<pc::InputEvent>& out);
  Parse DecodeSs3(size_t start, bool alt, std::vector<pc::InputEvent>& out);
  Parse DecodeUtf8(std::vector<pc::InputEvent>& out, bool final);
  void Consume(size_t n);
  void Mouse(int buttonCode, int x, int y, bool release, std::vector<pc::InputEvent>& out);

  bool utf8_;
  std::string held_;
  int64_t heldSinceMs_ = 0;
  bool left_ = false;
  bool right_ = false;
  size_t lastMotionAt_ = 0;  // size of the output after the last move, to merge runs
};

}  // namespace host
