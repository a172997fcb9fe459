#pragma once
// The verdict of a test run: the structure as the strict reading finds it, the data as
// unzip found it. unzip's own exit code mixes the two and counts benign notes (bytes in
// front of the archive, how a name was encoded) as warnings.
#include <string>
#include <string_view>

#include "archivers/archive_reads.h"
#include "archivers/session/exit_codes.h"

namespace archivers {

// unzip -t's closing line when every entry was read, its check sum compared, and none
// skipped.
bool EveryEntryPassed(std::string_view unzipOutput);

struct TestFindings {
  ArchiveCheck structure;  // read with a prefix and trailing bytes forgiven
  ArchiveFacts facts;
  int unzipCode = 0;
  std::string unzipOutput;
};

// The exit code of pkunzip -t.
int TestVerdict(const TestFindings& found);

}  // namespace archivers
