#include "archivers/session/switches.h"

#include "pc/ascii.h"

namespace archivers {
namespace {

// Switch n as the user typed it, in quotes.
std::string Quoted(const std::vector<std::string>& switches, const std::vector<std::string>& typed,
                   size_t n) {
  return "\"" + (n < typed.size() ? typed[n] : "-" + switches[n]) + "\"";
}

bool SetAction(PkzipSwitches& out, ZipAction action, std::string& error) {
  if (out.actionGiven && out.action != action) {
    error = "choose one of -a (add), -u (update), -f (freshen), -d (delete) and -v (view)";
    return false;
  }
  out.action = action;
  out.actionGiven = true;
  return true;
}

}  // namespace

bool ParsePkzipSwitches(const std::vector<std::string>& switches, PkzipSwitches& out,
                        std::string& error, const std::vector<std::string>& typed) {
  for (size_t n = 0; n < switches.size(); ++n) {
    const std::string& sw = switches[n];
    if (sw.empty()) {
      error = "a switch letter must follow - or /";
      return false;
    }
    for (size_t i = 0; i < sw.size(); ++i) {
      const char c = pc::LowerAscii(sw[i]);
      bool ok = true;
      switch (c) {
        case 'a':
          ok = SetAction(out, ZipAction::Add, error);
          break;
        case 'u':
          ok = SetAction(out, ZipAction::Update, error);
          break;
        case 'f':
          ok = SetAction(out, ZipAction::Freshen, error);
          break;
        case 'd':
          ok = SetAction(out, ZipAction::Delete, error);
          break;
        case 'm':
          out.move = true;
          break;
        case 'r':
          out.recurse = true;
          break;
        case 'p':
          out.storePaths = true;
          break;
        case 'z':
          out.comment = true;
          break;
        case 'e':
          // The letter after e is its level, even where it would be a switch of its own.
          if (i + 1 < sw.size() &&
              std::string("xnfs0").find(pc::LowerAscii(sw[i + 1])) != std::string::npos) {
            out.level = pc::LowerAscii(sw[++i]);
          } else {
            out.level = 'x';
          }
          break;
        case 'v':
          if (!SetAction(out, ZipAction::View, error)) return false;
          for (++i; i < sw.size(); ++i) {
            const char m = pc::LowerAscii(sw[i]);
            if (m == 'r') {
              out.reverse = true;
            } else if (std::string("dnesp").find(m) != std::string::npos) {
              out.sortKeys.push_back(m);
            } else {
              error = std::string("unknown view modifier '") + sw[i] + "' in " +
                      Quoted(switches, typed, n);
              return false;
            }
          }
          break;
        default:
          error = std::string("unknown switch '") + sw[i] + "' in " + Quoted(switches, typed, n);
          return false;
      }
      if (!ok) return false;
    }
  }
  if (out.action == ZipAction::View &&
      (out.move || out.recurse || out.storePaths || out.comment || out.level != 0)) {
    error = "-v lists an archive and takes no other switches";
    return false;
  }
  if (out.action == ZipAction::Delete &&
      (out.move || out.recurse || out.storePaths || out.level != 0)) {
    error = "-d takes none of -m, -r, -p and -e";
    return false;
  }
  return true;
}

bool ParsePkunzipSwitches(const std::vector<std::string>& switches, PkunzipSwitches& out,
                          std::string& error, const std::vector<std::string>& typed) {
  for (size_t n = 0; n < switches.size(); ++n) {
    const std::string& sw = switches[n];
    if (sw.empty()) {
      error = "a switch letter must follow - or /";
      return false;
    }
    for (char raw : sw) {
      switch (pc::LowerAscii(raw)) {
        case 'e':
          break;
        case 't':
          out.test = true;
          break;
        case 'd':
          out.restorePaths = true;
          break;
        case 'o':
          out.overwrite = true;
          break;
        case 'n':
          out.newer = true;
          break;
        case 'f':
          out.freshen = true;
          break;
        default:
          error = std::string("unknown switch '") + raw + "' in " + Quoted(switches, typed, n);
          return false;
      }
    }
  }
  if (out.newer && out.freshen) {
    error = "-n and -f cannot be combined";
    return false;
  }
  if (out.test && (out.restorePaths || out.overwrite || out.newer || out.freshen)) {
    error = "-t tests an archive and takes none of -d, -o, -n and -f";
    return false;
  }
  return true;
}

}  // namespace archivers
