/*
 * Reads the files in the directory named by the VELMORE_DIST_DIR macro and checks that they fit
 * the places that show or store them. The help file is cut into lines, then each section is found
 * by its marker and measured up to its closing line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/read_file.h"

namespace {

std::string Slurp(const std::string& name) {
  return support::ReadFile(std::string(VELMORE_DIST_DIR) + "/" + name);
}

// The help viewer shows 14 lines a page, at most four pages, 46 columns wide.
TEST(DistFiles, HelpFileHasEverySectionInTheViewersFormat) {
  const std::string text = Slurp("velmore.hlp");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t crlf; (crlf = text.find("\r\n", start)) != std::string::npos; start = crlf + 2)
    lines.push_back(text.substr(start, crlf - start));
  // After the loop, start lies just past the last CR LF, so it equals the size only if no
  // unterminated text follows.
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  const std::vector<std::string> markers = {"**main menu**", "**zipup**",        "**unzip**",
                                            "**make exe**",  "**zip comments**", "**chg defs**"};
  for (const std::string& m : markers) {
    size_t at = 0;
    while (at < lines.size() && lines[at] != m) ++at;
    ASSERT_LT(at, lines.size()) << m;
    size_t body = 0;
    for (size_t i = at + 1; i < lines.size() && lines[i] != "****"; ++i, ++body) {
      EXPECT_LE(lines[i].size(), 46u) << m << ": " << lines[i];
      EXPECT_EQ(lines[i].find('\n'), std::string::npos);
    }
    EXPECT_LE(body, 55u) << m;
    // Without a closing **** the count runs to the end of the file, and at + 1 + body then equals
    // lines.size().
    EXPECT_LT(at + 1 + body, lines.size()) << m << " is not closed by ****";
  }
}

TEST(DistFiles, SampleCommentFitsTheStampedPart) {
  const std::string text = Slurp("samcom.txt");
  EXPECT_FALSE(text.empty());
  EXPECT_LE(text.size(), 2048u);
  EXPECT_FALSE(Slurp("velmore.doc").empty());
}

}  // namespace
