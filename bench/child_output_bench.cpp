// How fast a child's output reaches the user through the PC screen: a child writing
// 3,000,000 lines run on the PC screen by the terminal host, against the same command
// straight on a pseudo-terminal, both read by libvterm in this process. Prints both times
// and their ratio; fails when the final screens differ or the ratio exceeds the goal.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/pty_terminal.h"

namespace {

constexpr const char* kLines = "3000000";
constexpr double kGoal = 1.5;

const std::vector<std::string> kEnv = {"PATH=/usr/bin:/bin", "TERM=xterm-256color",
                                       "LANG=C.UTF-8", "HOME=/tmp"};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::vector<std::string> Rows(const support::PtyTerminal& term) {
  std::vector<std::string> rows;
  for (int r = 0; r < term.Rows(); ++r) rows.push_back(term.RowText(r));
  return rows;
}

bool Straight(double& seconds, std::vector<std::string>& rows) {
  support::PtyTerminal term(80, 25);
  std::string error;
  auto start = std::chrono::steady_clock::now();
  if (!term.Start({"/usr/bin/seq", "1", kLines}, kEnv, "/", error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  // Reads until the child has ended and closed the terminal.
  term.WaitUntil([&] { return !term.Running() && !term.Pump(0); }, 120000);
  seconds = Seconds(start);
  rows = Rows(term);
  return !term.Running();
}

bool OnThePcScreen(double& seconds, std::vector<std::string>& rows) {
  support::PtyTerminal term(80, 25);
  std::string error;
  auto start = std::chrono::steady_clock::now();
  if (!term.Start({VELMORE_HOST_PROBE, "--child", "/usr/bin/seq", "1", kLines}, kEnv, "/", error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  // The probe rings once the child has ended and its last screen is shown.
  if (!term.WaitUntil([&] { return term.Bells() > 0; }, 120000)) {
    std::fprintf(stderr, "bench: the child did not end:\n%s", term.Dump().c_str());
    return false;
  }
  seconds = Seconds(start);
  rows = Rows(term);
  term.Send("q");
  term.WaitExit(5000);
  return true;
}

}  // namespace

int main() {
  double straight = 0, shown = 0;
  std::vector<std::string> straightRows, shownRows;
  if (!Straight(straight, straightRows) || !OnThePcScreen(shown, shownRows)) return 1;
  double ratio = shown / straight;
  std::printf("seq 1 %s: straight on a pty %.2f s, on the PC screen %.2f s, ratio %.2f (goal %.1f)\n",
              kLines, straight, shown, ratio, kGoal);
  if (straightRows != shownRows) {
    std::fprintf(stderr, "bench: the final screens differ\n");
    for (size_t r = 0; r < straightRows.size(); ++r)
      std::fprintf(stderr, "%2zu |%s|%s|\n", r, straightRows[r].c_str(), shownRows[r].c_str());
    return 1;
  }
  return ratio <= kGoal ? 0 : 1;
}
