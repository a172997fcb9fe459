#pragma once
// A virtual PC with an archive directory, archives built byte by byte or made by zip, and
// the readers that judge a stamped archive.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/defaults.h"
#include "comments/stamp_comment.h"
#include "support/virtual_pc.h"

namespace commtest {

inline constexpr const char* kZipDir = "ZIPS";

// Bytes that hold no "PK": i mod 200, shifted past the letters.
std::string Filler(size_t n, uint8_t seed = 0);
// A file of size bytes that has an end record at recordAt with a comment length field of
// commentLength; every other byte is filler.
std::string Synthetic(size_t size, size_t recordAt, uint16_t commentLength);
std::string Le16(uint16_t v);

comments::StampComment CommentOf(std::string_view text);

// What the readers of the ZIP format make of an archive.
struct Verdict {
  bool unzipTests = false;     // unzip -t passes
  std::string unzipComment;    // as unzip -z shows it
  bool pythonReads = false;    // zipfile opens it and tests every entry
  std::string pythonComment;   // the comment zipfile reads, in hex
};
Verdict Judge(const std::string& path);
std::string Hex(std::string_view bytes);

struct Ran {
  int exitCode = -1;
  std::string output;  // what it wrote to stdout, then to stderr
};
// A program found on PATH, run without a shell in a directory, with stdin from input
// (support::RunWithOurEnv).
Ran RunTool(const std::vector<std::string>& argv, const std::string& cwd,
            const std::string& input = {});

// Exact modification time of a host file.
struct timespec MtimeOf(const std::string& path);

struct CommentsTest : ::testing::Test {
  vpc::VirtualPc v;
  CommentsTest();
  std::string ZipPath(const std::string& name) const;  // host path in the archive directory
  void PutArchive(const std::string& name, std::string_view bytes);
  std::string Archive(const std::string& name) const;
  // An archive made by zip from files of the given sizes, with an optional comment.
  void MakeZip(const std::string& name, const std::vector<size_t>& sizes,
               const std::string& comment = {});
  // zip -fz of one 5,000-byte file: zip64 records however small the archive is.
  void MakeZip64(const std::string& name);
  // unzip -t passes, and Python's zipfile tests every entry and reads this comment.
  void ExpectReadersTake(const std::string& name, const std::string& comment);
  bool Present(const std::string& name) const;
  // Names in the archive directory, sorted.
  std::vector<std::string> Listing() const;
  // StampArchive with the cursor where the batch run puts it; true when it returned
  // without waiting for a key that was not given.
  bool Stamp(const std::string& name, const comments::StampComment& c, bool listRun = false,
             int keys = 0);
};

}  // namespace commtest
