/*
 * Prepares an archive's entries for SplitForUnzip: names and packed sizes are copied out in step,
 * so that one index means the same entry in both. A bad cores setting gives no groups, and its
 * reason is dropped.
 */
#include "archivers/parallel/entry_groups.h"

#include <string>
#include <thread>

#include "archivers/parallel/parallel_create.h"

namespace archivers {

std::optional<std::vector<UnzipGroup>> GroupsOnEveryCore(char** environment,
                                                         const std::vector<CentralEntry>& entries) {
  size_t cores = 1;
  std::string error;
  if (!CoresToUse(environment, std::thread::hardware_concurrency(), cores, error))
    return std::nullopt;
  std::vector<std::string> names;
  std::vector<uint64_t> packed;
  for (const CentralEntry& e : entries) {
    names.push_back(e.name);
    packed.push_back(e.packed);
  }
  return SplitForUnzip(names, packed, cores);
}

}  // namespace archivers
