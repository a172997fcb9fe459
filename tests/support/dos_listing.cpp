/*
 * Mounts the host directory as drive C: of a fresh pc::Dos and walks it with FindFirst and
 * FindNext until one returns an error, which also ends the list.
 */
#include "support/dos_listing.h"

#include "host/posix_files.h"
#include "pc/dos.h"

namespace dostest {

std::string Listing(const std::string& hostDir, pc::AliasStore* aliases) {
  host::PosixFiles files;
  pc::DriveTable drives;
  // Drives count from A: at 0, so 2 is the C: of the search pattern.
  drives.roots[2] = hostDir;
  pc::Dos dos(files, drives, aliases);
  std::string out;
  pc::FindState state;
  pc::FindResult r;
  for (pc::DosError e = dos.FindFirst("C:\\*.*", 0x37, state, r); e == pc::DosError::None;
       e = dos.FindNext(state, r))
    out += r.name + "\t" + r.hostName + "\n";
  return out;
}

}  // namespace dostest
