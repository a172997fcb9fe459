// The pieces that clean a typed comment line and measure a listing's lines for the pager.
#include <gtest/gtest.h>

#include <string>

#include "archivers/programs/paged_output.h"
#include "archivers/programs/typed_comment.h"

namespace {

using archivers::CommentText;
using archivers::RowsOfLine;

TEST(CommentText, ControlKeysAreDroppedAndTabKept) {
  // An escape sequence goes whole, as in \x1b[15~, or as far as it got when the text ends first;
  // an ESC before an ordinary letter goes alone. The literal for that case is split because the
  // hex escape would otherwise take in the a of after.
  const struct {
    std::string typed, kept;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\tb", "a\tb"},
      {"\x1b", ""},
      {"before\x1b"
       "after",
       "beforeafter"},
      {"up\x1b[Adown\x1b[B", "updown"},
      {"f1\x1bOP f5\x1b[15~ end", "f1 f5 end"},
      {"bell\x07 ctrl\x01\x02 del\x7f\r", "bell ctrl del"},
      {"R\xc3\xa9sum\xc3\xa9", "R\xc3\xa9sum\xc3\xa9"},
      {"cut at the end \x1b[1", "cut at the end "},
  };
  for (const auto& c : cases) EXPECT_EQ(CommentText(c.typed), c.kept) << c.typed;
}

TEST(RowsOfLine, WideLinesWrapAndCharactersCountOnce) {
  EXPECT_EQ(RowsOfLine("", 80), 1);
  EXPECT_EQ(RowsOfLine(std::string(80, 'x'), 80), 1);
  EXPECT_EQ(RowsOfLine(std::string(81, 'x'), 80), 2);
  EXPECT_EQ(RowsOfLine(std::string(40, '\t'), 80), 4);  // 320 columns
  std::string accented;
  // Each is two bytes, so 160 bytes make 80 characters and fill one row exactly.
  for (int i = 0; i < 80; ++i) accented += "\xc3\xa9";
  EXPECT_EQ(RowsOfLine(accented, 80), 1);
}

}  // namespace
