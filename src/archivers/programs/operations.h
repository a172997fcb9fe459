#pragma once
// What each of the four programs does with its command line; each returns the exit code.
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

}  // namespace archivers
