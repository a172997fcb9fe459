#pragma once
// Byte surgery on archives made by zip, for the damaged-archive cases.
#include <cstdint>
#include <string>

namespace archtest {

inline uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
inline uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}
inline void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
inline void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where the central directory starts (its first header) and where the end record starts.
inline size_t CentralStart(const std::string& b) { return b.find(std::string("PK\x01\x02", 4)); }
inline size_t EndRecord(const std::string& b) { return b.rfind(std::string("PK\x05\x06", 4)); }
// The first byte of the first entry's data.
inline size_t FirstData(const std::string& b) { return 30 + Le16(b, 26) + Le16(b, 28); }

}  // namespace archtest
