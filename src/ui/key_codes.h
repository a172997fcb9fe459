#pragma once
// The 8-bit code every screen dispatches on, and its pseudo-keys.
#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace ui {

using KeyCode = uint8_t;

enum PseudoKey : KeyCode {
  kMouseUp = 198,
  kMouseDown = 199,
  kDosShellKey = 200,   // F3
  kRepairKey = 201,     // F4
  kDefaultsKey = 202,   // F5
  kViewKey = 203,       // F6
  kHelpKey = 204,       // F10
  kTestKey = 205,       // F8
  kPasswordKey = 206,   // F9
  kBrowseZipupSource = 210,
  kBrowseZipupTarget = 211,
  kBrowseUnzipSource = 212,
  kBrowseUnzipTarget = 213,
  kInertZone = 254,
  kNothingCame = 255,
};

enum ScanCode : uint8_t {
  kScanF1 = 59,
  kScanF3 = 61,
  kScanF4 = 62,
  kScanF5 = 63,
  kScanF6 = 64,
  kScanF8 = 66,
  kScanF9 = 67,
  kScanF10 = 68,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanDown = 80,
  kScanPgDn = 81,
};

inline constexpr KeyCode kBackspace = 8;  // typed as a key, and backs up when written
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kSpace = 32;

// A set of key codes (or of scan codes a screen translates).
struct KeySet {
  std::bitset<256> bits;
  KeySet() = default;
  KeySet(std::initializer_list<int> codes) {
    for (int c : codes) bits.set(static_cast<size_t>(c & 0xFF));
  }
  bool Has(int code) const { return bits.test(static_cast<size_t>(code & 0xFF)); }
};

}  // namespace ui
