// pkzip -v on a terminal shows a listing longer than the screen a screenful at a time;
// on a pipe it writes the listing as it is.
#include <gtest/gtest.h>

#include "harness.h"

namespace archtest {
namespace {

constexpr const char* kMore = "-- More --";

class PagedListing : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> args{"-q", "MANY.ZIP"};
    for (int i = 1; i <= 60; ++i) {
      const std::string name = "entry" + std::to_string(100 + i) + ".txt";
      WriteFile(dir / name, name);
      args.push_back(name);
    }
    Zip(dir.path(), args);
  }
  TempDir dir;
};

TEST_F(PagedListing, StopsAfterEachScreenAndEscEndsIt) {
  // Two screens of 24 lines, then Esc: the last entries are never shown.
  const Result r = RunInPty(Staged("pkzip.exe"), {"-v", "MANY.ZIP"}, dir.path(),
                            {{kMore, " "}, {kMore, "\x1b"}});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t first = r.output.find(kMore);
  ASSERT_NE(first, std::string::npos) << r.output;
  // Lines before the first prompt: a screen less the prompt's own row.
  size_t lines = 0;
  for (size_t i = 0; i < first; ++i) lines += r.output[i] == '\n';
  EXPECT_EQ(lines, 24u) << r.output;
  EXPECT_NE(r.output.find("entry101.txt"), std::string::npos);
  EXPECT_NE(r.output.find("entry140.txt"), std::string::npos);
  EXPECT_EQ(r.output.find("entry160.txt"), std::string::npos) << r.output;
}

TEST_F(PagedListing, AnyKeyGoesOnToTheEnd) {
  const Result r =
      RunInPty(Staged("pkzip.exe"), {"-v", "MANY.ZIP"}, dir.path(), {{kMore, "x"}, {kMore, "\r"}});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("entry160.txt"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("60 files"), std::string::npos) << r.output;
}

TEST_F(PagedListing, APipeGetsTheListingUnchanged) {
  const Result ours = RunProgram(Staged("pkzip.exe"), {"-v", "MANY.ZIP"}, In(dir.path()));
  EXPECT_EQ(ours.exitCode, 0) << ours.output;
  EXPECT_EQ(ours.output.find(kMore), std::string::npos);
  const Result theirs = RunProgram("unzip", {"-v", "MANY.ZIP"}, In(dir.path()));
  // unzip names the archive by the link it was given; every other line is the same.
  const auto body = [](const std::string& s) { return s.substr(s.find('\n')); };
  EXPECT_EQ(body(ours.output), body(theirs.output));
}

}  // namespace
}  // namespace archtest
