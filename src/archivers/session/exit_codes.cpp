#include "archivers/session/exit_codes.h"

namespace archivers {

int MapUnzipExit(int unzipCode, const ArchiveFacts& facts) {
  switch (unzipCode) {
    case 0:
      return kExitGood;
    case 1:
      return facts.noEntries ? kExitNoFiles : kExitWarning;
    case 2:   // unzip's answer to a bad CRC
    case 5:   // no terminal to ask for a password on
    case 81:  // encryption it cannot undo
    case 82:  // wrong password
      return kExitWarning;
    case 9:
      if (!facts.exists) return kExitNotFound;
      return facts.beginsWithLocalHeader ? kExitUnexpectedEnd : kExitArchiveError;
    case 12:  // overlapping entries
      return kExitArchiveError;
    default:
      return unzipCode;
  }
}

int MapZipExit(int zipCode, bool nothingToDoIsGood) {
  switch (zipCode) {
    case 0:
      return kExitGood;
    case 2:  // unexpected end of the archive
      return kExitUnexpectedEnd;
    case 3:
      return kExitArchiveError;
    case 4:
      return 4;
    case 12:
      return nothingToDoIsGood ? kExitGood : kExitNoFiles;
    case 13:
      return kExitNotFound;
    case 14:
      return kExitDiskFull;
    case 15:
    case 18:
      return kExitCannotAccess;
    case 16:
      return kExitBadParameters;
    default:
      return kExitFailed;
  }
}

}  // namespace archivers
