/*
 * Checks how the words of a command line become settings, from single switch letters up to a whole
 * argv. Two tables feed lists of switch words, already without their dash or slash, to the PKZIP
 * and PKUNZIP parsers and compare the resulting fields, or only the refusal where a row is meant
 * to fail. The last tests work on a writable argv: TakePassword runs first, copies the password
 * out and blanks it, and the indexes it returns tell SplitCommandLine which words to pass over.
 */
#include "archivers/session/switches.h"

#include <gtest/gtest.h>

#include <cctype>

#include "archivers/programs/command_line.h"
#include "archivers/session/password_arg.h"

namespace archivers {
namespace {

// Turns a switch list into a test name, where only letters, digits and underscores may appear. The
// words {"u", "z"} give _u_z and {"uz"} gives _uz, so split and joined spellings stay
// distinguishable.
std::string Joined(const std::vector<std::string>& switches) {
  std::string name;
  for (const std::string& s : switches) {
    name += "_";
    if (s.empty()) name += "empty";
    // The cast is needed because isalnum is undefined for negative char values.
    for (char c : s) name += std::isalnum(static_cast<unsigned char>(c)) ? c : 'X';
  }
  return name.empty() ? "none" : name;
}

// Rows fill these fields by position, so reordering the flags would silently change what each row
// expects. In a row with ok false, the fields after it are placeholders that are not compared.
struct PkzipCase {
  std::vector<std::string> switches;
  bool ok;
  ZipAction action;
  bool move, recurse, paths, comment;
  // The number 0 means no level was asked for, which differs from the character '0' that e0 gives;
  // a bare e gives 'x'.
  char level;
  std::string sortKeys;
};

class PkzipSwitchTable : public testing::TestWithParam<PkzipCase> {};

TEST_P(PkzipSwitchTable, Parses) {
  const PkzipCase& c = GetParam();
  PkzipSwitches sw;
  std::string error;
  ASSERT_EQ(ParsePkzipSwitches(c.switches, sw, error), c.ok) << error;
  // A refusal must come with a message, and the switches are not looked at after one.
  if (!c.ok) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(sw.action, c.action);
  EXPECT_EQ(sw.move, c.move);
  EXPECT_EQ(sw.recurse, c.recurse);
  EXPECT_EQ(sw.storePaths, c.paths);
  EXPECT_EQ(sw.comment, c.comment);
  EXPECT_EQ(sw.level, c.level);
  EXPECT_EQ(sw.sortKeys, c.sortKeys);
}

// Splitting letters over words is not always neutral: uz and u z agree, but vnr is accepted with
// the r setting neither recurse nor a sort key, while v with a separate r is refused.
INSTANTIATE_TEST_SUITE_P(
    Letters, PkzipSwitchTable,
    testing::Values(
        PkzipCase{{}, true, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{"uz"}, true, ZipAction::Update, false, false, false, true, 0, ""},
        PkzipCase{{"u", "z"}, true, ZipAction::Update, false, false, false, true, 0, ""},
        PkzipCase{{"MF"}, true, ZipAction::Freshen, true, false, false, false, 0, ""},
        PkzipCase{{"arp"}, true, ZipAction::Add, false, true, true, false, 0, ""},
        // The letter after e is the level even when it is a switch of its own.
        PkzipCase{{"ef"}, true, ZipAction::Add, false, false, false, false, 'f', ""},
        PkzipCase{{"e0u"}, true, ZipAction::Update, false, false, false, false, '0', ""},
        PkzipCase{{"e"}, true, ZipAction::Add, false, false, false, false, 'x', ""},
        PkzipCase{{"eu"}, true, ZipAction::Update, false, false, false, false, 'x', ""},
        PkzipCase{{"vd"}, true, ZipAction::View, false, false, false, false, 0, "d"},
        PkzipCase{{"vnr"}, true, ZipAction::View, false, false, false, false, 0, "n"},
        PkzipCase{{"d"}, true, ZipAction::Delete, false, false, false, false, 0, ""},
        PkzipCase{{"x"}, false, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{"a3"}, false, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{""}, false, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{"u", "f"}, false, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{"vq"}, false, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{"v", "r"}, false, ZipAction::Add, false, false, false, false, 0, ""},
        PkzipCase{{"dm"}, false, ZipAction::Add, false, false, false, false, 0, ""}),
    [](const testing::TestParamInfo<PkzipCase>& p) {
      return std::to_string(p.index) + Joined(p.param.switches);
    });

struct PkunzipCase {
  std::vector<std::string> switches;
  bool ok;
  // In order, a row such as {"ED", "o"} sets paths from the D and overwrite from the o, and
  // capitals count the same as small letters.
  bool test, paths, overwrite, newer, freshen;
};

class PkunzipSwitchTable : public testing::TestWithParam<PkunzipCase> {};

TEST_P(PkunzipSwitchTable, Parses) {
  const PkunzipCase& c = GetParam();
  PkunzipSwitches sw;
  std::string error;
  ASSERT_EQ(ParsePkunzipSwitches(c.switches, sw, error), c.ok) << error;
  if (!c.ok) return;
  EXPECT_EQ(sw.test, c.test);
  EXPECT_EQ(sw.restorePaths, c.paths);
  EXPECT_EQ(sw.overwrite, c.overwrite);
  EXPECT_EQ(sw.newer, c.newer);
  EXPECT_EQ(sw.freshen, c.freshen);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, PkunzipSwitchTable,
    testing::Values(PkunzipCase{{"e"}, true, false, false, false, false, false},
                    PkunzipCase{{"ED", "o"}, true, false, true, true, false, false},
                    PkunzipCase{{"t"}, true, true, false, false, false, false},
                    PkunzipCase{{"n"}, true, false, false, false, true, false},
                    PkunzipCase{{"nf"}, false, false, false, false, false, false},
                    PkunzipCase{{"to"}, false, false, false, false, false, false},
                    PkunzipCase{{"vd"}, false, false, false, false, false, false}),
    [](const testing::TestParamInfo<PkunzipCase>& p) {
      // The row's index comes first, which keeps the names unique even if two lists join to the
      // same text.
      return std::to_string(p.index) + Joined(p.param.switches);
    });

// argv as main gets it: writable bytes.
struct Argv {
  // The pointers are taken only once the words sit in their final place, and by reference, since a
  // pointer into a loop copy would dangle. The closing null matches what main receives and is not
  // counted by argc.
  explicit Argv(std::vector<std::string> words) : storage(std::move(words)) {
    for (std::string& w : storage) pointers.push_back(w.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(storage.size()); }
  char** argv() { return pointers.data(); }
  // Must not grow or be reassigned after construction, because the pointers lead into these
  // strings.
  std::vector<std::string> storage;
  std::vector<char*> pointers;
};

TEST(PasswordArg, IsCopiedThenOverwrittenInPlace) {
  Argv a({"pkzip.exe", "-a", "-sOpen Sesame", "C:\\X.ZIP", "/sLast", "@LIST"});
  const char* slot = a.argv()[2];
  const PasswordArg p = TakePassword(a.argc(), a.argv());
  EXPECT_TRUE(p.given);
  // With two passwords given, the last one wins, but both words are reported and blanked. The
  // value is read after the blanking, so it has to be a copy.
  EXPECT_EQ(p.password, "Last");
  EXPECT_EQ(p.indexes, (std::vector<int>{2, 4}));
  // Same bytes, now holding only the switch letters and zeros.
  EXPECT_EQ(a.argv()[2], slot);
  // "Open Sesame" is 11 characters, so the word keeps its length of 13 with zeros in their place.
  EXPECT_EQ(a.storage[2], std::string("-s") + std::string(11, '\0'));
  EXPECT_EQ(a.storage[4], std::string("/s") + std::string(4, '\0'));
  EXPECT_EQ(a.storage[3], "C:\\X.ZIP");

  // The blanked words still begin with a switch character and s, so without the indexes they would
  // be met again here as switches.
  const CommandLine line = SplitCommandLine(a.argc(), a.argv(), p.indexes);
  EXPECT_EQ(line.switches, (std::vector<std::string>{"a"}));
  EXPECT_EQ(line.operands, (std::vector<std::string>{"C:\\X.ZIP", "@LIST"}));
  EXPECT_FALSE(line.help);
}

TEST(CommandLine, HelpAnywhereAndSwitchesAfterOperands) {
  Argv a({"pkzip.exe", "C:\\A.ZIP", "-z", "/?"});
  // The empty list means no word is passed over. A help request sets the flag and also stays among
  // the switches.
  const CommandLine line = SplitCommandLine(a.argc(), a.argv(), {});
  EXPECT_TRUE(line.help);
  EXPECT_EQ(line.switches, (std::vector<std::string>{"z", "?"}));
  EXPECT_EQ(line.operands, (std::vector<std::string>{"C:\\A.ZIP"}));
}

}  // namespace
}  // namespace archivers
