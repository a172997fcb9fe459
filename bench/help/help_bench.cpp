// Measures how long F10 takes from the key to the help section on the terminal: the real
// velmore in a pseudo-terminal, reading the help file installed beside it.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 40;
constexpr int kWaitMs = 10000;

// The first line of a section, padded as the help box shows it.
std::string FirstLine(const fs::path& file, const std::string& marker) {
  std::ifstream in(file, std::ios::binary);
  bool next = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (next) return line.append(46 - std::min<size_t>(46, line.size()), ' ');
    next = line == marker;
  }
  return {};
}

}  // namespace

int main() {
  // An 8.3 name: a long one is seen through an alias that changes as other names come and
  // go beside it, and the stored paths would then lead nowhere.
  const support::TempDir tmp;
  const fs::path dir = tmp.path();
  // The directory holds no help file: velmore reads the one installed beside it.
  const std::string first = FirstLine(fs::path(VELMORE_DIST_DIR) / "velmore.hlp", "**main menu**");
  int code = 1;
  {
    support::PtyTerminal term;
    std::string error;
    std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                    "HOME=" + dir.string()};
    if (!term.Start({std::string(VELMORE_DIST_DIR) + "/velmore"}, env, dir.string(), error)) {
      std::fprintf(stderr, "cannot start velmore: %s\n", error.c_str());
    } else if (term.WaitForText("PRESS Any Key To Continue", kWaitMs)) {
      term.Settle(400, 3000);
      term.Send("x");
      term.WaitForText("Please Enter Your Choice", kWaitMs);
      term.Settle(200, 3000);
      std::vector<double> ms;
      for (int i = 0; i < kRounds; ++i) {
        Clock::time_point sent = Clock::now();
        term.Send("\x1b[21~");  // F10
        if (!term.WaitUntil([&] { return term.Text(18, 4, 46) == first; }, kWaitMs)) break;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        term.Send("\x1b");
        term.WaitUntil([&] { return term.Text(38, 2, 4) != "HELP"; }, kWaitMs);
        term.Settle(300, 3000);  // the viewer empties the key queue as it closes
      }
      if (ms.size() == kRounds) {
        std::sort(ms.begin(), ms.end());
        std::printf("F10 to the main menu's help section on the terminal, %d rounds:\n", kRounds);
        std::printf("  median %.2f ms, fastest %.2f ms, slowest %.2f ms\n", ms[ms.size() / 2], ms.front(),
                    ms.back());
        code = 0;
      } else {
        std::fprintf(stderr, "the help section did not show in round %zu:\n%s\n", ms.size() + 1, term.Dump().c_str());
      }
      term.Send("6");
      term.Settle(400, 3000);
      term.Send("y");
      term.WaitExit(kWaitMs);
    }
  }
  return code;
}
