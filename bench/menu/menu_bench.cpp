// Measures how long the main menu takes to come back after a screen it opened returns:
// restored from its slot, against drawn anew, both up to the end of the terminal repaint.
// The menu runs on the real terminal host over a private pseudo-terminal.
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/main_menu.h"
#include "host/drive_settings.h"
#include "host/posix_files.h"
#include "host/pty_child_runner.h"
#include "host/terminal_host.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "ui/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 200;

// Passes everything to the terminal host and notes when each repaint has reached it.
class TimedTerminal : public pc::Terminal {
 public:
  explicit TimedTerminal(pc::Terminal& inner) : inner_(inner) {}
  int InitialMode() override { return inner_.InitialMode(); }
  bool MouseAvailable() override { return inner_.MouseAvailable(); }
  void ReportMouse(bool on) override { inner_.ReportMouse(on); }
  void Present(const pc::VideoMemory& v, const pc::PointerOverlay& p) override {
    Clock::time_point start = Clock::now();
    inner_.Present(v, p);
    std::lock_guard<std::mutex> lock(m_);
    lastPresentStart_ = start;
    lastPresent_ = Clock::now();
    ++presents_;
    cv_.notify_all();
  }
  void Wait(int64_t deadline, std::vector<pc::InputEvent>& events) override { inner_.Wait(deadline, events); }

  // Waits until `count` repaints have been made; gives when the last began and ended.
  void WaitPresents(long count, Clock::time_point& start, Clock::time_point& end) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return presents_ >= count; });
    start = lastPresentStart_;
    end = lastPresent_;
  }
  long Presents() {
    std::lock_guard<std::mutex> lock(m_);
    return presents_;
  }

 private:
  pc::Terminal& inner_;
  std::mutex m_;
  std::condition_variable cv_;
  Clock::time_point lastPresentStart_, lastPresent_;
  long presents_ = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

[[noreturn]] void Worker(int master, int report) {
  std::string error;
  auto terminal = host::TerminalHost::Open(error);
  if (!terminal) {
    dprintf(report, "cannot open the terminal host: %s\n", error.c_str());
    _exit(1);
  }
  TimedTerminal timed(*terminal);
  pc::DriveTable drives;
  host::DriveTableFromEnvironment(drives, error);
  host::PosixFiles files;
  pc::Dos dos(files, drives);
  dos.StartAt("/tmp");
  host::PtyChildRunner children(*terminal);
  pc::Pc machine(timed, *terminal, *terminal, dos, children);
  ui::Ui ui(machine);
  ui.VideoMode = 3;
  ui.MouseInUse = false;
  app::App app(ui, app::MachineDefaults{"X", {}});

  std::atomic<bool> redraw{false};
  std::atomic<int64_t> hookReturnNs{0};
  // The opened screen covers the whole menu and shows itself, as every screen does.
  app.screens.createZip = [&](app::App& a) {
    a.ui.con().Window(ui::kWholeScreen);
    a.ui.con().TextBackground(ui::Red);
    a.ui.con().ClrScr();
    a.ui.pc.Present();
    if (redraw) a.ui.MainMenuDrawn = false;
    hookReturnNs = Clock::now().time_since_epoch().count();
  };

  std::thread driver([&] {
    // Drain what the host writes, so the terminal never blocks it.
    std::thread drain([&] {
      char buf[65536];
      while (read(master, buf, sizeof buf) > 0) {
      }
    });
    drain.detach();
    Clock::time_point start, end;
    timed.WaitPresents(1, start, end);
    std::vector<double> restoredPc, drawnPc, restoredAll, drawnAll;
    for (int i = 0; i < 2 * kRounds; ++i) {
      redraw = (i % 2) == 1;
      long before = timed.Presents();
      if (write(master, "1", 1) != 1) _exit(1);
      // One repaint for the covering screen, then the menu's own.
      timed.WaitPresents(before + 2, start, end);
      Clock::time_point back{Clock::duration(hookReturnNs.load())};
      auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
      (redraw ? drawnPc : restoredPc).push_back(ms(start - back));
      (redraw ? drawnAll : restoredAll).push_back(ms(end - back));
    }
    auto line = [&](const char* what, double r, double d) {
      dprintf(report, "  %-34s restored %.4f ms, drawn anew %.4f ms, ratio %.3f\n", what, r, d, d > 0 ? r / d : 0.0);
    };
    dprintf(report, "main menu back after a screen returned, median of %d rounds each:\n", kRounds);
    line("menu in video memory:", Median(restoredPc), Median(drawnPc));
    line("to the end of the terminal repaint:", Median(restoredAll), Median(drawnAll));
    terminal->Restore();
    _exit(0);
  });
  app::MainMenu(app);
  driver.join();
  _exit(0);
}

}  // namespace

int main() {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    return 1;
  }
  int report[2];
  if (pipe(report) != 0) return 1;
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    close(slave);
    close(report[0]);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    Worker(master, report[1]);
  }
  close(slave);
  close(report[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(report[0], buf, sizeof buf)) > 0) fwrite(buf, 1, static_cast<size_t>(n), stdout);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
