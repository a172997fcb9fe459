#pragma once
// Where the zip room reads a whole file from: its size and a read at an offset, given by
// whoever holds the file (the host's disk, the PC's files, bytes in memory).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "zip/records.h"

namespace zip {

// Fills `out` from `offset`; false when any of its bytes cannot be read.
using ReadAt = std::function<bool(uint64_t offset, std::span<unsigned char> out)>;

struct Source {
  uint64_t size = 0;
  ReadAt readAt;

  // False when any of the n bytes lies past the end of the file.
  bool Read(uint64_t offset, void* buf, size_t n) const {
    if (offset > size || n > size - offset) return false;
    return readAt(offset, {static_cast<unsigned char*>(buf), n});
  }
  bool Read(uint64_t offset, Bytes& buf) const { return Read(offset, buf.data(), buf.size()); }
};

// A source over bytes in memory, which must outlive it.
Source MemorySource(std::span<const unsigned char> bytes);

}  // namespace zip
