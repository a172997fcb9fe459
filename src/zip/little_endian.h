#pragma once
// The little-endian fields every zip record is made of: a cursor that reads them in order
// from bytes in memory, and the appends that write them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zip {

inline uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t Get64(const unsigned char* p) {
  return static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32;
}

inline void Put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void Put64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void Append16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void Append32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Append64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Fields in the order a record keeps them. The caller checks the length first: a record
// is read only once it is known to be whole.
class Cursor {
 public:
  explicit Cursor(std::span<const unsigned char> bytes, size_t at = 0) : bytes_(bytes), at_(at) {}
  uint16_t U16() { return Take(2, Get16(&bytes_[at_])); }
  uint32_t U32() { return Take(4, Get32(&bytes_[at_])); }
  uint64_t U64() { return Take(8, Get64(&bytes_[at_])); }
  void Skip(size_t n) { at_ += n; }
  size_t at() const { return at_; }

 private:
  template <typename T>
  T Take(size_t n, T v) {
    at_ += n;
    return v;
  }
  std::span<const unsigned char> bytes_;
  size_t at_;
};

}  // namespace zip
