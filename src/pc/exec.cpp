#include <string>

#include "pc/ascii.h"
#include "pc/dos.h"
#include "pc/pc.h"

namespace pc {

namespace {

// A DOS C run-time splits its command tail on blanks; so do we, with no shell between.
std::vector<std::string> SplitTail(std::string_view tail) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;
    if (i > start) words.emplace_back(tail.substr(start, i - start));
  }
  return words;
}

std::string_view FileNameOf(std::string_view path) {
  size_t slash = path.find_last_of("\\/:");
  return path.substr(slash == std::string_view::npos ? 0 : slash + 1);
}

bool IsCommandInterpreterName(std::string_view path) {
  return UpperAscii(FileNameOf(path)) == "COMMAND.COM";
}

}  // namespace

bool Pc::Exec(std::string_view dosPath, std::string_view tail) {
  // DOS could pass no more than 126 characters of tail and 79 of path; a cut command
  // could act on another file, so both are passed whole.
  ChildRun run;
  std::string host;
  DosError e = dos.Resolve(dosPath, host);
  HostEntry entry;
  bool exists = e == DosError::None && dos.HostStat(host, entry) == DosError::None;
  if (!exists && IsCommandInterpreterName(dosPath)) {
    run.loginShell = true;
  } else if (!exists) {
    // A program of the user's own in that directory always wins; without one, the copy
    // shipped with the system runs.
    host = children.ShippedProgram(FileNameOf(dosPath));
    if (host.empty()) return false;
    run.hostProgram = host;
  } else {
    run.hostProgram = host;
  }
  run.argv.push_back(run.loginShell ? std::string("COMMAND.COM") : host);
  for (std::string& w : SplitTail(tail)) run.argv.push_back(std::move(w));
  run.hostCwd = dos.HostCurrentDir();
  Present();
  int code = 0;
  bool started = children.Run(run, video, console.TextAttr(), code);
  ++video.generation;
  lastPresentMs_ = 0;
  if (started) exitCode_ = code & 0xFF;
  return started;
}

}  // namespace pc
