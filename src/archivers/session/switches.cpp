/*
 * Parses switch letters into the option structs in two passes. TakeLetters first walks the letters
 * in order and hands each to a program's own callback, which sets flags, an action, a level or
 * sort keys. Once all letters are in, the parser checks the combination, so the order in which
 * switches were typed does not matter there. Errors are returned as text, and after a false result
 * the output struct may be partly filled.
 */
#include "archivers/session/switches.h"

#include "pc/ascii.h"

namespace archivers {
namespace {

// Switch n as the user typed it, in quotes.
std::string Quoted(const std::vector<std::string>& switches, const std::vector<std::string>& typed,
                   size_t n) {
  // When `typed` has no entry n, as with its empty default, the switch is rebuilt with a dash, so
  // "/q" would be quoted as "-q".
  return "\"" + (n < typed.size() ? typed[n] : "-" + switches[n]) + "\"";
}

// actionGiven tells a typed -a from the default Add: "-u" alone replaces the default, "-a -u" is
// refused, and repeating the same action passes.
bool SetAction(PkzipSwitches& out, ZipAction action, std::string& error) {
  if (out.actionGiven && out.action != action) {
    error = "choose one of -a (add), -u (update), -f (freshen), -d (delete) and -v (view)";
    return false;
  }
  out.action = action;
  out.actionGiven = true;
  return true;
}

// The letters that only set a flag of their switches; a null flag changes nothing.
template <typename Switches>
struct FlagLetter {
  char letter;
  bool Switches::*flag;
};

constexpr FlagLetter<PkzipSwitches> kPkzipFlags[] = {{'m', &PkzipSwitches::move},
                                                     {'r', &PkzipSwitches::recurse},
                                                     {'p', &PkzipSwitches::storePaths},
                                                     {'z', &PkzipSwitches::comment}};
// The null flag makes -e an accepted letter without effect.
constexpr FlagLetter<PkunzipSwitches> kPkunzipFlags[] = {{'e', nullptr},
                                                         {'t', &PkunzipSwitches::test},
                                                         {'d', &PkunzipSwitches::restorePaths},
                                                         {'o', &PkunzipSwitches::overwrite},
                                                         {'n', &PkunzipSwitches::newer},
                                                         {'f', &PkunzipSwitches::freshen}};

struct ActionLetter {
  char letter;
  ZipAction action;
};
constexpr ActionLetter kPkzipActions[] = {{'a', ZipAction::Add},
                                          {'u', ZipAction::Update},
                                          {'f', ZipAction::Freshen},
                                          {'d', ZipAction::Delete}};

// Whether `c` (lower case) is one of the flag letters; it is set when it is.
template <typename Switches, size_t N>
bool SetFlag(const FlagLetter<Switches> (&flags)[N], char c, Switches& out) {
  for (const FlagLetter<Switches>& f : flags) {
    if (f.letter != c) continue;
    if (f.flag != nullptr) out.*f.flag = true;
    return true;
  }
  return false;
}

// What a program made of one letter of a switch.
enum class Letter : uint8_t { Taken, Unknown, Refused };

// Hands every letter of every switch, in order, to `take(sw, i, n)`: letter i of switch n,
// sw. It may take the letters after i too, by moving i on; Refused leaves `error` to it.
template <typename Take>
bool TakeLetters(const std::vector<std::string>& switches, const std::vector<std::string>& typed,
                 std::string& error, Take take) {
  for (size_t n = 0; n < switches.size(); ++n) {
    const std::string& sw = switches[n];
    if (sw.empty()) {
      error = "a switch letter must follow - or /";
      return false;
    }
    for (size_t i = 0; i < sw.size(); ++i) {
      // `take` gets i by reference and may move it. When it answers Unknown, i must still stand on
      // the offending letter, because the message below reads sw[i].
      switch (take(sw, i, n)) {
        case Letter::Taken:
          break;
        case Letter::Unknown:
          error = std::string("unknown switch '") + sw[i] + "' in " + Quoted(switches, typed, n);
          return false;
        case Letter::Refused:
          return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ParsePkzipSwitches(const std::vector<std::string>& switches, PkzipSwitches& out,
                        std::string& error, const std::vector<std::string>& typed) {
  const auto take = [&](const std::string& sw, size_t& i, size_t n) {
    const auto action = [&](ZipAction a) {
      return SetAction(out, a, error) ? Letter::Taken : Letter::Refused;
    };
    const char c = pc::LowerAscii(sw[i]);
    // The flag letters, the action letters and the cases below do not overlap, so the order of the
    // three lookups does not matter. A new letter must keep it that way.
    if (SetFlag(kPkzipFlags, c, out)) return Letter::Taken;
    for (const ActionLetter& a : kPkzipActions) {
      if (a.letter == c) return action(a.action);
    }
    switch (c) {
      case 'e':
        // The letter after e is its level, even where it would be a switch of its own.
        if (i + 1 < sw.size() &&
            std::string("xnfs0").find(pc::LowerAscii(sw[i + 1])) != std::string::npos) {
          // The increment consumes the level letter: "-ef" is fast and not freshen. In "-em" the m
          // is no level, so the level becomes 'x' and m is read next as move.
          out.level = pc::LowerAscii(sw[++i]);
        } else {
          out.level = 'x';
        }
        return Letter::Taken;
      case 'v':
        if (action(ZipAction::View) == Letter::Refused) return Letter::Refused;
        // Everything after v in the same switch is a modifier, so "-vdr" sorts by date in reverse
        // and neither deletes nor recurses. The loop leaves i at the end of the switch, which also
        // ends the walk in TakeLetters.
        for (++i; i < sw.size(); ++i) {
          const char m = pc::LowerAscii(sw[i]);
          if (m == 'r') {
            out.reverse = true;
          } else if (std::string("dnesp").find(m) != std::string::npos) {
            // Keys are kept in the order typed, duplicates included.
            out.sortKeys.push_back(m);
          } else {
            error = std::string("unknown view modifier '") + sw[i] + "' in " +
                    Quoted(switches, typed, n);
            return Letter::Refused;
          }
        }
        return Letter::Taken;
      default:
        return Letter::Unknown;
    }
  };
  if (!TakeLetters(switches, typed, error, take)) return false;
  // A level of 0 means that no -e was seen; storing is the character '0', so "-v -e0" is refused
  // as well.
  if (out.action == ZipAction::View &&
      (out.move || out.recurse || out.storePaths || out.comment || out.level != 0)) {
    error = "-v lists an archive and takes no other switches";
    return false;
  }
  // The comment flag is not tested here, so -z may go with -d.
  if (out.action == ZipAction::Delete &&
      (out.move || out.recurse || out.storePaths || out.level != 0)) {
    error = "-d takes none of -m, -r, -p and -e";
    return false;
  }
  return true;
}

bool ParsePkunzipSwitches(const std::vector<std::string>& switches, PkunzipSwitches& out,
                          std::string& error, const std::vector<std::string>& typed) {
  const auto take = [&](const std::string& sw, size_t& i, size_t) {
    // No letter here looks ahead, so i stays put and each letter stands for itself.
    return SetFlag(kPkunzipFlags, pc::LowerAscii(sw[i]), out) ? Letter::Taken : Letter::Unknown;
  };
  if (!TakeLetters(switches, typed, error, take)) return false;
  if (out.newer && out.freshen) {
    error = "-n and -f cannot be combined";
    return false;
  }
  // -e sets no flag, so "-et" passes as a plain test.
  if (out.test && (out.restorePaths || out.overwrite || out.newer || out.freshen)) {
    error = "-t tests an archive and takes none of -d, -o, -n and -f";
    return false;
  }
  return true;
}

}  // namespace archivers
