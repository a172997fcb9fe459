#pragma once
// What each of the four programs does with its command line; each returns the exit code.
#include <string_view>

#include "archivers/programs/command_line.h"
#include "archivers/session/session.h"

namespace archivers {

// Create, update, freshen, move, delete, comment and view.
int RunPkzip(const Session& s, const CommandLine& line);
// Extract and test.
int RunPkunzip(const Session& s, const CommandLine& line);
int RunZip2exe(const Session& s, const CommandLine& line);
int RunPkzipfix(const Session& s, const CommandLine& line);

// Pieces the programs share.
int ViewArchive(const Session& s, const ArchivePath& archive, const std::string& sortKeys,
                bool reverse);
int EditComment(const Session& s, const ArchivePath& archive);
// The existing archive that is the one operand of a program taking no switch and no
// password; false, after telling why, with the exit code in `code`. `program` and `task`
// name them in what is told ("zip2exe", "convert").
bool OneArchiveOperand(const Session& s, const CommandLine& line, std::string_view program,
                       std::string_view task, ArchivePath& archive, int& code);

}  // namespace archivers
