#pragma once
// Archives laid out by hand in memory: stored entries, each a local header, its data and a
// central header, then the end records.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zip/end_record.h"
#include "zip/headers.h"
#include "zip/little_endian.h"
#include "zip/records.h"

namespace ziptest {

struct Entry {
  std::string name;
  std::string data;
  uint32_t crc = 0x12345678;  // never checked by the room: any value stands
};

inline std::string LocalHeader(const Entry& e) {
  std::string out;
  zip::Append32(out, zip::kLocalSig);
  zip::Append16(out, 10);  // version needed
  zip::Append16(out, 0);   // flags
  zip::Append16(out, 0);   // stored
  zip::Append16(out, 0);
  zip::Append16(out, 0x21);
  zip::Append32(out, e.crc);
  zip::Append32(out, static_cast<uint32_t>(e.data.size()));
  zip::Append32(out, static_cast<uint32_t>(e.data.size()));
  zip::Append16(out, static_cast<uint16_t>(e.name.size()));
  zip::Append16(out, 0);
  return out + e.name;
}

// `prefix` stands before the archive, as a self-extractor's program does; the recorded
// offsets count from the archive's own start.
inline std::string Archive(const std::vector<Entry>& entries, const std::string& comment = "",
                           const std::string& prefix = "") {
  std::string body, dir;
  for (const Entry& e : entries) {
    zip::CentralHeader h;
    h.madeBy = 3 << 8 | 30;
    h.versionNeeded = 10;
    h.date = 0x21;
    h.crc = e.crc;
    h.packed = h.size = e.data.size();
    h.offset = body.size();
    h.name = e.name;
    zip::AppendCentralHeader(dir, h);
    body += LocalHeader(e) + e.data;
  }
  std::string end;
  zip::AppendEndRecords(end, entries.size(), body.size(), dir.size(), 3 << 8 | 30, comment);
  return prefix + body + dir + end;
}

inline std::span<const unsigned char> Bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

}  // namespace ziptest
