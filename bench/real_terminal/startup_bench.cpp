// What a session costs before it does anything: the time from starting velmore to its
// title screen (median of kStarts starts), or its resident size idle in the main menu,
// with the shared libraries it maps. Prints the figure and its ratio to the goal; fails
// above the goal. Usage: velmore_startup_bench title|resident [VELMORE], by default the
// velmore of this build.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

constexpr int kStarts = 21;
constexpr double kTitleGoalMs = 60;
constexpr double kResidentGoalKiB = 5 * 1024;
constexpr const char* kTitle = "PRESS Any Key To Continue";
constexpr const char* kMenu = "Please Enter Your Choice";

std::vector<std::string> Environment(const std::string& home) {
  return {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + home};
}

std::string g_binary = VELMORE_BINARY;

bool Start(support::PtyTerminal& term, const support::TempDir& dir) {
  std::string error;
  if (term.Start({g_binary}, Environment(dir.path()), dir.path(), error)) return true;
  std::fprintf(stderr, "bench: %s\n", error.c_str());
  return false;
}

bool WaitFor(support::PtyTerminal& term, const char* text) {
  if (term.WaitForText(text, 10000)) return true;
  std::fprintf(stderr, "bench: no \"%s\":\n%s", text, term.Dump().c_str());
  return false;
}

// SIGTERM ends velmore as a quit does, terminal given back; the walk through the menus to
// the quit prompt would cost more than what is measured.
bool End(support::PtyTerminal& term) {
  term.Signal(SIGTERM);
  return term.WaitExit(10000).has_value();
}

int Title() {
  std::vector<double> ms;
  for (int i = 0; i < kStarts; ++i) {
    support::TempDir dir;
    support::PtyTerminal term(80, 25);
    auto start = std::chrono::steady_clock::now();
    if (!Start(term, dir) || !WaitFor(term, kTitle)) return 1;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!End(term)) return 1;
  }
  std::sort(ms.begin(), ms.end());
  double median = ms[ms.size() / 2];
  std::printf("start to the title screen: median %.1f ms of %d starts (fastest %.1f, slowest %.1f), "
              "ratio %.2f to the goal of %.0f ms\n",
              median, kStarts, ms.front(), ms.back(), median / kTitleGoalMs, kTitleGoalMs);
  return median <= kTitleGoalMs ? 0 : 1;
}

int Resident() {
  support::TempDir dir;
  support::PtyTerminal term(80, 25);
  if (!Start(term, dir) || !WaitFor(term, kTitle)) return 1;
  term.WaitForInputWait(10000);
  term.Send(" ");
  if (!WaitFor(term, kMenu) || !term.WaitForInputWait(10000)) return 1;
  term.Settle(1000, 5000);
  const std::string proc = "/proc/" + std::to_string(term.Pid());
  const std::string status = support::ReadFile(proc + "/status");
  const size_t at = status.find("VmRSS:");
  if (at == std::string::npos) {
    std::fprintf(stderr, "bench: no VmRSS in %s/status\n", proc.c_str());
    return 1;
  }
  const double kib = std::strtod(status.c_str() + at + std::strlen("VmRSS:"), nullptr);
  std::set<std::string> libraries;
  std::istringstream maps(support::ReadFile(proc + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    size_t slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) libraries.insert(line.substr(slash));
  }
  if (!End(term)) return 1;
  std::printf("resident idle in the main menu: %.0f KiB (%.2f MiB) with %zu shared libraries, "
              "ratio %.2f to the goal of %.0f MiB\n",
              kib, kib / 1024, libraries.size(), kib / kResidentGoalKiB, kResidentGoalKiB / 1024);
  return kib <= kResidentGoalKiB ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc > 2) g_binary = std::filesystem::absolute(argv[2]).string();
  if (mode == "title") return Title();
  if (mode == "resident") return Resident();
  std::fprintf(stderr, "usage: %s title|resident [VELMORE]\n", argv[0]);
  return 2;
}
