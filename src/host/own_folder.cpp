/*
 * Builds the alias store on the folder's path, makes the folder, then checks the store; failures
 * become notes, and the caller still gets a store object.
 */
#include "host/own_folder.h"

#include <cstdlib>

#include "host/user_folder.h"

namespace host {

OwnFolder PrepareOwnFolder() {
  OwnFolder out;
  const std::string folder = UserFolderPath();
  out.aliases = std::make_unique<AliasStoreFile>(folder);
  std::string why;
  if (!MakeUserFolder(folder, why)) {
    out.notes.push_back(why + "; velmore's own files go to the folder it was started in");
  } else if (char* real = ::realpath(folder.c_str(), nullptr)) {
    out.path = real;
    std::free(real);
  }
  // Emptied so the first failure's reason cannot show up in the second note.
  why.clear();
  if (!out.aliases->Check(why))
    out.notes.push_back("short names are kept for this run only (" + why + ")");
  return out;
}

}  // namespace host
