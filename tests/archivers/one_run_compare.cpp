/*
 * Runs pkzip with a given core count and reduces the output of pkzip and zipinfo to text that can
 * be compared as a whole. The same command is run in parts and as one run, and AddingLines and
 * DetailsApartFromOffsets are applied to both results, so what differs by design is gone before
 * the comparison.
 */
#include "one_run_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace archtest {

Result PkzipOnCores(const std::string& cwd, const std::vector<std::string>& args, size_t cores,
                    int64_t safetyMs) {
  RunOptions o = In(cwd);
  o.extraEnv = {"VELMORE_ZIP_CORES=" + std::to_string(cores)};
  o.safetyMs = safetyMs;
  return RunProgram(Staged("pkzip.exe"), args, o);
}

std::string DosPath(const std::string& hostPath) {
  std::string dos = "C:" + hostPath;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

std::vector<std::string> AddingLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("  adding: ")) lines.push_back(line);
  }
  return lines;
}

std::string DetailsApartFromOffsets(const std::string& archive,
                                    const std::vector<std::string>& alsoDrop) {
  const Result r = RunProgram("zipinfo", {"-v", archive}, {});
  // EXPECT and not ASSERT, which returns no value and so cannot be used in this function.
  EXPECT_EQ(r.exitCode, 0) << archive << "\n" << r.output;
  std::istringstream lines(r.output);
  std::string kept;
  bool dropNext = false;
  for (std::string line; std::getline(lines, line);) {
    const bool offset = line.find("offset") != std::string::npos;
    // dropNext still holds what the line before set; it is renewed only after this test, so an
    // offset's heading drops itself and the one line under it.
    const bool dropped =
        line.starts_with("Archive:") || offset || dropNext ||
        std::any_of(alsoDrop.begin(), alsoDrop.end(),
                    [&](const std::string& part) { return line.find(part) != std::string::npos; });
    // An offset's value, in hex or in words, runs onto the next line.
    dropNext = offset && (line.find("from start of archive") != std::string::npos ||
                          line.find("from the beginning of the zipfile") != std::string::npos);
    if (!dropped) kept += line + "\n";
  }
  return kept;
}

}  // namespace archtest
