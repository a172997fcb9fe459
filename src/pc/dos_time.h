#pragma once
// DOS packed dates and times: time = hours << 11 | minutes << 5 | seconds / 2,
// date = (year - 1980) << 9 | month << 5 | day, in local time. Moments outside 1980-2107
// are held at the nearest end of that range.
#include <cstdint>

#include "pc/host_files.h"

namespace pc {

uint16_t PackDosTime(const HostTime& t);
uint16_t PackDosDate(const HostTime& t);
HostTime UnpackDosTime(uint16_t time, uint16_t date);

}  // namespace pc
