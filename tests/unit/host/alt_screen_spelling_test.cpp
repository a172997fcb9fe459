/*
 * Checks that mode 47 switches in terminal output come out as mode 1047 and other text stays
 * unchanged, even when a switch is split between reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/alt_screen_spelling.h"

namespace {

// The output cut into two reads at every place: the rewritten whole must not depend on it.
std::string InTwoReads(const std::string& output, size_t cut) {
  host::AltScreenSpelling s;
  std::string got(s.Rewrite(std::string_view(output).substr(0, cut)));
  got += s.Rewrite(std::string_view(output).substr(cut));
  // Flush comes last, as it gives out a held-back tail, such as ESC[?47, that no later read
  // completed.
  return got + s.Flush();
}

TEST(AltScreenSpelling, Mode47BecomesMode1047WhereverTheReadsAreCut) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\x1b[?47hALT\x1b[?47lb", "a\x1b[?1047hALT\x1b[?1047lb"},
      {"\x1b[?47h\x1b[?47h", "\x1b[?1047h\x1b[?1047h"},
      {"\x1b[?1049h\x1b[?1047l", "\x1b[?1049h\x1b[?1047l"},  // other modes as they are
      {"\x1b[?470h\x1b[?4\x1b[?47", "\x1b[?470h\x1b[?4\x1b[?47"},
      {"plain text", "plain text"},
  };
  // Cuts at 0 and at the full size make one of the reads empty.
  for (const Case& c : cases)
    for (size_t cut = 0; cut <= c.in.size(); ++cut)
      EXPECT_EQ(InTwoReads(c.in, cut), c.out) << "cut at " << cut << " of " << c.in.substr(1);
}

TEST(AltScreenSpelling, APossibleSwitchAtTheEndWaitsForTheNextRead) {
  host::AltScreenSpelling s;
  // ESC[?4 may still grow into ESC[?47h, so only "ab" comes out until "7h" completes it.
  EXPECT_EQ(s.Rewrite("ab\x1b[?4"), "ab");
  EXPECT_EQ(s.Rewrite("7h"), "\x1b[?1047h");
  EXPECT_EQ(s.Rewrite("x\x1b"), "x");
  EXPECT_EQ(s.Flush(), "\x1b");
  EXPECT_EQ(s.Flush(), "");
}

}  // namespace
