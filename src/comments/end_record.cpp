#include "comments/end_record.h"

namespace comments {

namespace {

uint32_t Little(std::span<const uint8_t> b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = n; i-- > 0;) v = v << 8 | b[at + i];
  return v;
}

}  // namespace

SearchWindow SearchWindowOf(uint64_t size) {
  if (size <= kBlockBytes) return {0, static_cast<size_t>(size)};
  uint64_t partial = size % kBlockBytes;
  uint64_t length = partial == 0 ? kBlockBytes : partial + kBlockBytes;
  return {size - length, static_cast<size_t>(length)};
}

std::optional<size_t> FindSignatureBefore(std::span<const uint8_t> window, size_t before) {
  // The signature's last byte may lie at most at before + 2.
  size_t p = std::min(window.size(), before + 3);
  size_t m = 0;
  while (p-- > 0) {
    if (window[p] != SignatureReversed[m] && m > 0) m = 0;  // the breaking byte is tried again
    if (window[p] == SignatureReversed[m] && ++m == SignatureReversed.size()) return p;
  }
  return std::nullopt;
}

std::optional<uint64_t> FindEndRecord(std::span<const uint8_t> window, uint64_t windowStart,
                                      uint64_t fileSize, const ReadFourAt& readAt) {
  std::optional<uint64_t> pointing;
  for (auto p = FindSignatureBefore(window, window.size()); p; p = FindSignatureBefore(window, *p)) {
    uint64_t e = windowStart + *p;
    if (fileSize < kRecordKeptBytes || e > fileSize - kRecordKeptBytes) continue;
    if (e + kRecordBytes <= fileSize &&
        e + kRecordBytes + Little(window, *p + 20, 2) == fileSize)
      return e;
    if (pointing) continue;
    uint64_t cdSize = Little(window, *p + 12, 4), cdOffset = Little(window, *p + 16, 4);
    if (cdSize > e || e - cdSize < cdOffset) continue;
    std::array<uint8_t, 4> at{};
    if (readAt(e - cdSize, at) && at == kCentralSignature) pointing = e;
  }
  return pointing;
}

}  // namespace comments
