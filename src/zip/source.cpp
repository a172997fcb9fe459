/*
 * Wraps bytes in memory as a Source whose reader only copies, leaving the range check to
 * Source::Read.
 */
#include "zip/source.h"

#include <algorithm>

namespace zip {

Source MemorySource(std::span<const unsigned char> bytes) {
  return {bytes.size(), [bytes](uint64_t offset, std::span<unsigned char> out) {
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(offset), out.size(), out.begin());
            return true;
          }};
}

}  // namespace zip
