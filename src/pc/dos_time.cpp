/*
 * Converts between host times and the two packed DOS words, with both packers going through
 * InRange first so that time and date are clamped alike.
 */
#include "pc/dos_time.h"

namespace pc {

namespace {

HostTime InRange(const HostTime& t) {
  if (t.year < 1980) return HostTime{1980, 1, 1, 0, 0, 0};
  if (t.year > 2107) return HostTime{2107, 12, 31, 23, 59, 58};
  return t;
}

}  // namespace

uint16_t PackDosTime(const HostTime& t) {
  HostTime r = InRange(t);
  // Odd seconds round down: 13:45:31 packs to 28079 and unpacks as 13:45:30.
  return static_cast<uint16_t>(r.hour << 11 | r.minute << 5 | r.second / 2);
}

uint16_t PackDosDate(const HostTime& t) {
  HostTime r = InRange(t);
  // The year has 7 bits, hence the 2107 limit.
  return static_cast<uint16_t>((r.year - 1980) << 9 | r.month << 5 | r.day);
}

HostTime UnpackDosTime(uint16_t time, uint16_t date) {
  HostTime t;
  t.year = static_cast<int16_t>(1980 + (date >> 9));
  t.month = static_cast<uint8_t>((date >> 5) & 0x0F);
  t.day = static_cast<uint8_t>(date & 0x1F);
  t.hour = static_cast<uint8_t>(time >> 11);
  t.minute = static_cast<uint8_t>((time >> 5) & 0x3F);
  t.second = static_cast<uint8_t>((time & 0x1F) * 2);
  return t;
}

}  // namespace pc
