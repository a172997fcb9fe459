#pragma once
// The zip room's readings of an archive on the host, named by its path.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zip/archive_reads.h"
#include "zip/check.h"

namespace archivers {

using zip::ArchiveCheck;
using zip::CheckRules;
using zip::CentralEntry;
using zip::EntryClaim;
using zip::Overlap;

bool ReadCentralDirectory(const std::string& path, std::vector<CentralEntry>& out);
std::optional<EntryClaim> ClaimedEntries(const std::string& path);
std::optional<std::string> ArchiveComment(const std::string& path);
bool BeginsWithLocalHeader(const std::string& path);
std::optional<uint64_t> FirstCutEntry(const std::string& path);
ArchiveCheck CheckArchive(const std::string& path, CheckRules rules = {});
std::optional<Overlap> FindOverlap(const std::string& path);

}  // namespace archivers
