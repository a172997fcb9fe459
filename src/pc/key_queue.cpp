/*
 * Each stroke becomes one word, character low and scan code high, in a ring; one slot stays free
 * so that head equal to tail can only mean empty.
 */
#include "pc/key_queue.h"

namespace pc {

bool KeyQueue::Push(KeyStroke k) {
  if (Full()) return false;
  words_[tail_] = static_cast<uint16_t>(k.ch | (k.scan << 8));
  tail_ = Next(tail_);
  return true;
}

std::optional<KeyStroke> KeyQueue::Pop() {
  if (Empty()) return std::nullopt;
  uint16_t w = words_[head_];
  head_ = Next(head_);
  return KeyStroke{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
}

void KeyQueue::SetHeadWord(uint16_t word) {
  int slot = (word - kBufferStart) / 2;
  if (slot >= 0 && slot < kSlots) head_ = slot;
}

}  // namespace pc
