// What the terminal costs: the CPU velmore uses while it waits for a key, and the bytes
// it sends to draw its title screen, to repaint a screen that did not change and to
// change one cell. Prints the figures; fails only when a measurement cannot be made or
// shows a busy loop or a repaint of an unchanged screen.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_terminal.h"
#include "support/temp_dir.h"

namespace {

constexpr int kIdleSeconds = 10;

std::vector<std::string> Environment(const std::string& home) {
  return {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + home};
}

bool MeasureVelmore(double& idleCpu, size_t& titleBytes) {
  support::TempDir dir;
  support::PtyTerminal term(80, 25);
  std::string error;
  if (!term.Start({VELMORE_BINARY}, Environment(dir.path()), dir.path(), error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  if (!term.WaitForText("PRESS Any Key To Continue", 10000)) {
    std::fprintf(stderr, "bench: no title screen:\n%s", term.Dump().c_str());
    return false;
  }
  term.Settle(300, 2000);
  titleBytes = term.Output().size();
  double before = term.CpuSeconds();
  term.WaitUntil([] { return false; }, kIdleSeconds * 1000);  // reads whatever it writes
  idleCpu = term.CpuSeconds() - before;
  // On through the main menu to the end; each prompt empties the key queue before it waits.
  term.Send(" ");
  for (auto [text, key] : {std::pair{"Please Enter Your Choice", "6"}, {"QUIT Program", "y"}}) {
    if (!term.WaitForText(text, 10000)) {
      std::fprintf(stderr, "bench: no \"%s\":\n%s", text, term.Dump().c_str());
      return false;
    }
    term.Settle(400, 5000);
    term.Send(key);
  }
  auto status = term.WaitExit(15000);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    std::fprintf(stderr, "bench: velmore did not end with exit code 0\n");
    return false;
  }
  return true;
}

bool MeasureRepaints(size_t& unchanged, size_t& nearCell, size_t& farCell) {
  support::PtyTerminal term(80, 25);
  std::string error;
  if (!term.Start({VELMORE_HOST_PROBE, "--quiet"}, Environment("/tmp"), "/", error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
  }
  if (!term.WaitForText("mode=3", 5000)) return false;
  term.Settle(200, 2000);
  auto measure = [&](const char* key) {
    size_t before = term.Output().size();
    term.Send(key);
    term.Settle(200, 2000);
    return term.Output().size() - before;
  };
  unchanged = measure("r");
  nearCell = measure("x");   // the cell written last, so the cursor is beside it
  farCell = measure("y");    // a cell far from there
  term.Send("q");
  return term.WaitExit(3000).has_value();
}

}  // namespace

int main() {
  double idleCpu = 0;
  size_t titleBytes = 0, unchanged = 0, nearCell = 0, farCell = 0;
  if (!MeasureVelmore(idleCpu, titleBytes) || !MeasureRepaints(unchanged, nearCell, farCell))
    return 1;
  std::printf("CPU used by velmore waiting %d s for a key: %.6f s (goal < 0.02 s)\n",
              kIdleSeconds, idleCpu);
  std::printf("bytes written to draw the title screen: %zu\n", titleBytes);
  std::printf("bytes written to repaint an unchanged screen: %zu (goal 0)\n", unchanged);
  std::printf("bytes written to change one cell: %zu beside the last change, %zu elsewhere "
              "(goal < 32)\n",
              nearCell, farCell);
  // Noise cannot make an idle process use half a second, nor a repaint write bytes.
  return idleCpu < 0.5 && unchanged == 0 ? 0 : 1;
}
