// Control characters from archives shown as visible escapes on a terminal: the table of
// bytes, pieces cut anywhere, and the programs themselves on a pseudo-terminal.
#include "archivers/info_zip/visible_controls.h"

#include <gtest/gtest.h>

#include "harness.h"

namespace archtest {
namespace {

using archivers::VisibleControls;

std::string Whole(std::string_view text) {
  VisibleControls v;
  std::string out = v.Take(text);
  return out + v.Finish();
}

TEST(VisibleControls, EscapesControlsAndKeepsText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text\r\n\tand\bso", "plain text\r\n\tand\bso"},
      {"\x1b]0;title\x07", "^[]0;title^G"},
      {"\x1b]52;c;ZXZpbA==\x1b\\", "^[]52;c;ZXZpbA==^[\\"},
      {std::string("a\0b", 3), "a^@b"},
      {"\x7f", "^?"},
      {"\xc2\x9b" "31m", "\\x9b31m"},    // U+009B, CSI
      {"\x9b" "31m", "\\x9b31m"},        // a raw C1 byte
      {"\xc2\x85", "\\x85"},             // U+0085, NEL
      {"R\xc3\xa9sum\xc3\xa9", "R\xc3\xa9sum\xc3\xa9"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"\xf0\x9f\x93\xa6", "\xf0\x9f\x93\xa6"},
      {"\xc2\xa0", "\xc2\xa0"},          // no-break space
      {"\xe9t\xe9!", "\xe9t\xe9!"},      // Latin-1, not UTF-8: shown as it is
      {"\xc0\x9b", "\xc0\\x9b"},         // an overlong lead takes no C1 in with it
      {"\xe2\x80", "\\xe2\\x80"},        // a character cut off for good
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Whole(in), out) << in;
}

TEST(VisibleControls, APieceCutAnywhereGivesTheSameText) {
  const std::string text = "n\xc3\xa9\xc2\x9b\x1b[2J\xe6\x97\xa5\xf0\x9f\x93\xa6\x9b\x07z";
  const std::string whole = Whole(text);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    VisibleControls v;
    std::string out = v.Take(std::string_view(text).substr(0, cut));
    out += v.Take(std::string_view(text).substr(cut));
    out += v.Finish();
    EXPECT_EQ(out, whole) << cut;
  }
}

TEST(VisibleControls, ThePrograms) {
  TempDir dir;
  const Result made = RunProgram(
      "python3",
      {"-c",
       "import zipfile\n"
       "z = zipfile.ZipFile('e.zip', 'w')\n"
       "z.writestr('bell\\x07\\u009b2J.txt', 'x')\n"
       "z.comment = b'old\\x1b]0;owned\\x07 comment'\n"
       "z.close()\n"},
      In(dir.path()));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const Result comment = RunInPty(Staged("pkzip.exe"), {"E.ZIP", "-z"}, dir.path(),
                                  {{"Type the", ".\r"}});
  EXPECT_NE(comment.output.find("old^[]0;owned^G comment"), std::string::npos) << comment.output;
  const Result listing = RunInPty(Staged("pkzip.exe"), {"-v", "E.ZIP"}, dir.path(), {});
  for (const Result& r : {comment, listing}) {
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find('\x07'), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("\xc2\x9b"), std::string::npos) << r.output;
  }
  const Result x = RunInPty(Staged("pkunzip.exe"), {"E.ZIP"}, dir.path(), {});
  EXPECT_NE(x.output.find("\\x9b2J.txt"), std::string::npos) << x.output;
  EXPECT_EQ(x.output.find('\x07'), std::string::npos) << x.output;
  EXPECT_EQ(x.output.find("\xc2\x9b"), std::string::npos) << x.output;
}

}  // namespace
}  // namespace archtest
