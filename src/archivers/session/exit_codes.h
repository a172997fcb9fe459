#pragma once
// The exit codes the archiver programs return, and how Info-ZIP's codes turn into them.
namespace archivers {

inline constexpr int kExitGood = 0;
inline constexpr int kExitWarning = 1;  // failed CRC, wrong password and the like
inline constexpr int kExitFailed = 2;   // Info-ZIP failed for a reason of its own
inline constexpr int kExitArchiveError = 3;
inline constexpr int kExitNotFound = 9;  // the archive
inline constexpr int kExitBadParameters = 10;
inline constexpr int kExitNoFiles = 11;
inline constexpr int kExitCannotAccess = 20;  // a path that cannot be read or written
inline constexpr int kExitDiskFull = 50;
inline constexpr int kExitUnexpectedEnd = 51;
inline constexpr int kExitNotStarted = 127;  // Info-ZIP missing or not runnable

// What unzip's result alone cannot tell: it says 9 for a missing archive, a cut one and a
// file that is no archive at all.
struct ArchiveFacts {
  bool exists = false;
  bool beginsWithLocalHeader = false;
  bool noEntries = false;  // a readable directory that lists nothing
};

// unzip's exit code after -t (or an extraction) in the terms the caller reads.
int MapUnzipExit(int unzipCode, const ArchiveFacts& facts);

// zip's exit code; `nothingToDoIsGood` for update and freshen, where 12 means all is current.
int MapZipExit(int zipCode, bool nothingToDoIsGood);

}  // namespace archivers
