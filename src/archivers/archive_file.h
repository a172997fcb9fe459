#pragma once
// An archive on the host, for the zip room's readers.
#include "host/read_at_file.h"
#include "zip/source.h"

namespace archivers {

using ArchiveFile = host::ReadAtFile;

// The file for the zip room; it reads through `file`, which must outlive it.
zip::Source SourceOf(const ArchiveFile& file);

}  // namespace archivers
