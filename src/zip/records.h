#pragma once
// The signatures, fixed sizes and flag bits of the zip records.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zip {

inline constexpr uint32_t kLocalSig = 0x04034b50;
inline constexpr uint32_t kCentralSig = 0x02014b50;
inline constexpr uint32_t kEndSig = 0x06054b50;
inline constexpr uint32_t kZip64EndSig = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSig = 0x07064b50;
inline constexpr uint32_t kDescriptorSig = 0x08074b50;
inline constexpr size_t kLocalSize = 30;
inline constexpr size_t kCentralSize = 46;
inline constexpr size_t kEndSize = 22;
inline constexpr size_t kZip64EndSize = 56;
inline constexpr size_t kZip64LocatorSize = 20;
inline constexpr uint16_t kWide16 = 0xFFFF;
inline constexpr uint32_t kWide32 = 0xFFFFFFFF;  // the real value is in the zip64 field
inline constexpr uint16_t kZip64Version = 45;
inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDescriptor = 0x0008;

using Bytes = std::vector<unsigned char>;

}  // namespace zip
