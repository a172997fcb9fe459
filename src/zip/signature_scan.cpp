#include "zip/signature_scan.h"

#include <algorithm>

#include "zip/little_endian.h"

namespace zip {

bool ScanSignatures(const Source& file, std::initializer_list<uint32_t> sigs,
                    const std::function<bool(uint64_t at, uint32_t sig)>& found) {
  Bytes buf(1 << 20);
  for (uint64_t at = 0; at < file.size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buf.size(), file.size - at));
    if (!file.Read(at, buf.data(), n)) return false;
    for (size_t i = 0; i + 4 <= n; ++i) {
      if (buf[i] != 'P') continue;  // every signature starts "PK"
      const uint32_t sig = Get32(&buf[i]);
      if (std::find(sigs.begin(), sigs.end(), sig) != sigs.end() && !found(at + i, sig))
        return true;
    }
    if (at + n == file.size) break;
    at += n - 3;  // a signature across the seam is seen in the next piece
  }
  return true;
}

}  // namespace zip
