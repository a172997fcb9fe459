#pragma once
// What the tests of pkzip on several cores compare against one zip run of the same command.
#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

namespace archtest {

// pkzip.exe in cwd with VELMORE_ZIP_CORES set to cores.
Result PkzipOnCores(const std::string& cwd, const std::vector<std::string>& args, size_t cores,
                    int64_t safetyMs = 60000);

// The DOS spelling of an absolute host path, C: being "/".
std::string DosPath(const std::string& hostPath);

// zip's "  adding: NAME (deflated N%)" lines, in the order shown.
std::vector<std::string> AddingLines(const std::string& output);

// zipinfo -v without the archive's name, the lines that give offsets, which are all that
// laying out parts as one may change, and the lines holding any of alsoDrop.
std::string DetailsApartFromOffsets(const std::string& archive,
                                    const std::vector<std::string>& alsoDrop = {});

}  // namespace archtest
