#pragma once
// An archive's entries in one group per core the cores setting allows, for the unzip runs
// of a test or an extraction; none when they are better left to one run.
#include <optional>
#include <vector>

#include "archivers/archive_reads.h"
#include "archivers/parallel/unzip_groups.h"

namespace archivers {

std::optional<std::vector<UnzipGroup>> GroupsOnEveryCore(char** environment,
                                                         const std::vector<CentralEntry>& entries);

}  // namespace archivers
