/*
 * Accepts a command line only if it holds no switch, no password and exactly one operand, tells
 * the user the first rule broken, and leaves finding the archive to ResolveArchive.
 */
#include <string>

#include "archivers/programs/operations.h"

namespace archivers {

bool OneArchiveOperand(const Session& s, const CommandLine& line, std::string_view program,
                       std::string_view task, ArchivePath& archive, int& code) {
  // Set before the checks, so each early return below already carries it.
  code = kExitBadParameters;
  if (!line.switches.empty()) {
    s.Tell("unknown switch \"" + line.typed[0] + "\"");
    return false;
  }
  if (s.password.given) {
    s.Tell(std::string(program) + " takes no password");
    return false;
  }
  if (line.operands.size() != 1) {
    s.Tell("name the one archive to " + std::string(task));
    return false;
  }
  return ResolveArchive(s, line.operands[0], true, archive, code);
}

}  // namespace archivers
