#pragma once
// The BIOS keyboard queue: 16 words between a head and a tail pointer, 15 usable.
#include <array>
#include <cstdint>
#include <optional>

namespace pc {

struct KeyStroke {
  uint8_t ch = 0;    // character code, 0 for an extended key
  uint8_t scan = 0;  // scan code
};

class KeyQueue {
 public:
  static constexpr int kSlots = 16;
  // The pointers are offsets into the BIOS data area, as at 0040h:001Ah/001Ch.
  static constexpr uint16_t kBufferStart = 0x1E;

  bool Push(KeyStroke k);  // false when full
  std::optional<KeyStroke> Pop();
  bool Empty() const { return head_ == tail_; }
  bool Full() const { return Next(tail_) == head_; }
  int Count() const { return (tail_ - head_ + kSlots) % kSlots; }

  uint16_t HeadWord() const { return static_cast<uint16_t>(kBufferStart + head_ * 2); }
  uint16_t TailWord() const { return static_cast<uint16_t>(kBufferStart + tail_ * 2); }
  // Writing the head word, as a program may do to empty the queue.
  void SetHeadWord(uint16_t word);

 private:
  static int Next(int i) { return (i + 1) % kSlots; }
  std::array<uint16_t, kSlots> words_{};
  int head_ = 0;
  int tail_ = 0;
};

}  // namespace pc
