// The one case fold: only ASCII letters change; the characters beside A-Z and a-z and every
// byte above 127 stay as they are.
#include <gtest/gtest.h>

#include <string>

#include "pc/ascii.h"

namespace {

TEST(AsciiFold, OnlyAsciiLettersChange) {
  struct Case {
    std::string in, upper, lower;
  } cases[] = {
      {"readme.TXT", "README.TXT", "readme.txt"},
      {"@[`{", "@[`{", "@[`{"},  // the neighbours of A-Z and a-z
      {"\xE4\xC4\x81\xFF", "\xE4\xC4\x81\xFF", "\xE4\xC4\x81\xFF"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::UpperAscii(c.in), c.upper) << c.in;
    EXPECT_EQ(pc::LowerAscii(c.in), c.lower) << c.in;
  }
}

}  // namespace
