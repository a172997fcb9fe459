/*
 * Answers questions about an archive given by path: each call opens the file, lets the zip code
 * read it through SourceOf, and closes it on return. Nothing is kept between calls, so two answers
 * may describe different states of a file that changes meanwhile.
 */
#include "archivers/archive_reads.h"

#include "archivers/archive_file.h"

namespace archivers {

bool ReadCentralDirectory(const std::string& path, std::vector<CentralEntry>& out) {
  // Cleared before the opening, so an unreadable file leaves no entries from an earlier call.
  out.clear();
  const ArchiveFile file(path);
  return file.ok() && zip::ReadCentralDirectory(SourceOf(file), out);
}

std::optional<EntryClaim> ClaimedEntries(const std::string& path) {
  const ArchiveFile file(path);
  if (!file.ok()) return std::nullopt;
  return zip::ClaimedEntries(SourceOf(file));
}

std::optional<std::string> ArchiveComment(const std::string& path) {
  const ArchiveFile file(path);
  if (!file.ok()) return std::nullopt;
  return zip::ArchiveComment(SourceOf(file));
}

bool BeginsWithLocalHeader(const std::string& path) {
  const ArchiveFile file(path);
  // False also when the file cannot be opened.
  return file.ok() && zip::BeginsWithLocalHeader(SourceOf(file));
}

std::optional<uint64_t> FirstCutEntry(const std::string& path) {
  const ArchiveFile file(path);
  if (!file.ok()) return std::nullopt;
  return zip::FirstCutEntry(SourceOf(file));
}

std::optional<Overlap> FindOverlap(const std::string& path) {
  const ArchiveFile file(path);
  if (!file.ok()) return std::nullopt;
  return zip::FindOverlap(SourceOf(file));
}

ArchiveCheck CheckArchive(const std::string& path, CheckRules rules) {
  const ArchiveFile file(path);
  if (!file.ok()) {
    ArchiveCheck check;
    // An opening failure is reported as a problem text, since this result has no empty state.
    check.problem = "it cannot be read";
    return check;
  }
  return zip::CheckArchive(SourceOf(file), rules);
}

}  // namespace archivers
