#pragma once
// The records zip writes for one regular file it deflates into a new archive on a file
// that can seek: the local header with its sizes in place (no descriptor), the extended
// time stamp and Unix owner fields, zip64 sizes for a file too large for 32 bits, and the
// central entry with the attributes. An entry deflated by us carries the same records, so
// that it reads as zip's apart from the compressed bytes.
#include <cstdint>
#include <string>

namespace archivers {

struct FileEntryFacts {
  std::string name;   // as stored
  uint32_t mode = 0;  // the file's st_mode
  uint32_t uid = 0;
  uint32_t gid = 0;
  int64_t mtime = 0;  // seconds since 1970, as stat gives them
  int64_t atime = 0;
  uint16_t dosTime = 0;  // of mtime in local time, see DosStamp
  uint16_t dosDate = 0;
  int level = 6;
  bool text = false;  // the guess of deflate's first block, see DeflatedBlock
  uint64_t size = 0;
  uint64_t packed = 0;
  uint32_t crc = 0;
};

// zip stamps a file with its time rounded up to an even second, then in local time.
int64_t DosRoundedSeconds(int64_t mtime);
// Local time fields, as the C library breaks a time down.
struct LocalClock {
  int year = 1980;  // full year
  int month = 1;    // 1-12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
// The DOS time and date of `clock` (of DosRoundedSeconds); a year before 1980 is 1980's
// first day.
void DosStamp(const LocalClock& clock, uint16_t& dosTime, uint16_t& dosDate);

// Whether zip gives the local header zip64 sizes: it decides by the file's size before it
// compresses, so the header keeps its length when the sizes are filled in. A file of
// exactly 0xFFFFFFFF bytes gets a narrow local header holding the marker for wide ones;
// such a file is left to zip.
bool LocalSizesWide(uint64_t size);

// The local header and its name and extra field; the same length whatever packed and crc.
std::string FileLocalHeader(const FileEntryFacts& f);
// The central entry for the header at `offset`.
std::string FileCentralEntry(const FileEntryFacts& f, uint64_t offset);
// The end records of an archive that holds `count` entries, its directory of `dirSize`
// bytes at `dirOffset`; zip64 ones in front when a field does not fit.
std::string EndRecords(uint64_t count, uint64_t dirSize, uint64_t dirOffset);

}  // namespace archivers
