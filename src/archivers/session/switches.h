#pragma once
// The switch letters of pkzip and pkunzip. Letters combine within one switch ("-uz") and
// across switches ("-u -z"); a letter we do not carry out is refused, never passed on.
#include <cstdint>
#include <string>
#include <vector>

namespace archivers {

enum class ZipAction : uint8_t { Add, Update, Freshen, Delete, View };

struct PkzipSwitches {
  ZipAction action = ZipAction::Add;
  bool actionGiven = false;
  bool move = false;        // m: delete the files once they are in the archive
  bool recurse = false;     // r: into subdirectories
  bool storePaths = false;  // p: keep directory names in the archive
  bool comment = false;     // z: ask for the archive comment
  char level = 0;           // e: x maximal, n normal, f fast, s super fast, 0 store; 0 = default
  std::string sortKeys;     // v modifiers: d date, n name, e extension, s size, p ratio
  bool reverse = false;     // v modifier r
};

struct PkunzipSwitches {
  bool test = false;          // t
  bool restorePaths = false;  // d: recreate the stored directories
  bool overwrite = false;     // o: replace existing files without asking
  bool newer = false;         // n: only files newer than those on disk, and new ones
  bool freshen = false;       // f: only files already on disk, when newer
};

// False with a message naming the offending letter and quoting its switch as `typed`
// holds it (by default '-' and the letters).
bool ParsePkzipSwitches(const std::vector<std::string>& switches, PkzipSwitches& out,
                        std::string& error, const std::vector<std::string>& typed = {});
bool ParsePkunzipSwitches(const std::vector<std::string>& switches, PkunzipSwitches& out,
                          std::string& error, const std::vector<std::string>& typed = {});

}  // namespace archivers
