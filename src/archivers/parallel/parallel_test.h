#pragma once
// pkunzip -t on every core: the archive's entries in groups, one unzip -t per group, the
// screen as one run's: its heading once, each group's lines in archive order, one verdict.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archivers {

struct ArchivePath;
struct Session;

// One group's output as part of one run's: a later group's heading ("Archive:" line) and
// every group's verdict go; the verdict is written once for all of them.
std::string GroupLinesShown(std::string_view output, bool firstGroup);

// The verdict one unzip -t would end with, from the groups' outputs and exit codes.
std::string CombinedVerdict(const std::vector<std::string>& outputs, const std::vector<int>& codes);

struct GroupedTest {
  bool ran = false;   // false: one unzip is to run
  int unzipCode = 0;  // the groups' combined exit code, when they ran
  int failCode = 0;   // nonzero: they could not run to the end, and this is ours
  std::string shown;  // what the groups put on the screen, as one run's output
};

// Tests the archive in groups when that applies and pays; `archiveArg` is what unzip is
// given for it, `env` the environment one unzip would get. Nothing has been shown when it
// does not run.
GroupedTest TestInGroups(const Session& s, const ArchivePath& archive, const std::string& unzip,
                         const std::string& archiveArg, const std::vector<std::string>& env);

}  // namespace archivers
