/*
 * Runs a program on a pseudo-terminal and plays the terminal for it, with libvterm turning the
 * output into a screen of cells. Start forks the program; Pump reads what it writes, and Feed
 * keeps the raw bytes in output_ and passes them to libvterm, which calls back into VtermCallbacks
 * with answers, bells and property changes. The program's output reaches the screen only through
 * Pump, so the waits call it, and CellAt or Text show the state as of the last pump. closed_ and
 * status_ are kept apart because the line can close before the exit status is collected.
 */
#include "support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/cp437.h"

namespace support {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// U+00E9 takes the two-byte form: 0xC0 | 3 and 0x80 | 0x29 give C3 A9. U+2500 takes three: E2 94
// 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int ColourIndex(const VTermColor& c, bool foreground) {
  // Being the default is a flag beside the colour's type, so it is asked first; the index of a
  // default colour would say nothing.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // a direct RGB colour: nothing here sends one
}

// The last of two mode switches in the output decides.
bool LastSwitch(const std::string& out, std::string_view on, std::string_view off, bool dflt) {
  // With the last "on" at byte 10 and the last "off" at byte 40 the mode is off. With neither, the
  // default stands.
  size_t a = out.rfind(on);
  size_t b = out.rfind(off);
  if (a == std::string::npos && b == std::string::npos) return dflt;
  if (a == std::string::npos) return false;
  if (b == std::string::npos) return true;
  return a > b;
}

}  // namespace

struct VtermCallbacks {
  static void Output(const char* s, size_t len, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    // The terminal's answers to the program's queries go back up the line.
    while (len > 0 && t->master_ >= 0) {
      ssize_t w = write(t->master_, s, len);
      if (w < 0 && errno == EINTR) continue;
      // An answer that finds the line full is dropped. Waiting with Pump, as Send does, would feed
      // libvterm again from within its own callback.
      if (w <= 0) return;
      s += w;
      len -= static_cast<size_t>(w);
    }
  }
  static int Bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  static int TermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: t->altScreen_ = val->boolean != 0; break;
      case VTERM_PROP_CURSORVISIBLE: t->cursorVisible_ = val->boolean != 0; break;
      case VTERM_PROP_MOUSE: t->mouse_ = val->number; break;
      default: break;
    }
    // A return of 1 tells libvterm that the change was handled.
    return 1;
  }
};

PtyTerminal::PtyTerminal(int cols, int rows) : cols_(cols), rows_(rows) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer and not a copy, so the table has to outlive the terminal. All
  // terminals can share it because the object comes in as the user argument.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = &VtermCallbacks::TermProp;
    cb.bell = &VtermCallbacks::Bell;
    return cb;
  }();
  // Set before the reset, so that the properties the reset establishes reach TermProp as well.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm has no second buffer and ignores the program's switch to the alternate
  // screen.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // is not signalled.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    int st = 0;
    waitpid(pid_, &st, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

bool PtyTerminal::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& dir, std::string& error) {
  // The size is given when the pty is made, so the program finds it right with its first query.
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_row = static_cast<unsigned short>(rows_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) {
    error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Taken before the child exists, so before_ holds the modes the program was given.
  tcgetattr(master_, &before_);

  // Everything the child needs is built before the fork.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The pipe reports a failed exec. A successful one closes the write end and the parent reads
  // nothing; a failed one sends errno as an int.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = "pipe";
    return false;
  }
  pid_ = fork();
  if (pid_ < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid_ == 0) {
    close(report[0]);
    close(master_);
    // login_tty starts a new session, makes the slave its controlling terminal and puts it on 0, 1
    // and 2. A failure here is not reported through the pipe and shows as exit status 126.
    if (login_tty(slave) != 0 || chdir(dir.c_str()) != 0) _exit(126);
    // Blocked and ignored signals survive an exec, so without the reset the program would inherit
    // those of the test runner.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGWINCH, SIGCHLD})
      signal(sig, SIG_DFL);
    execve(args[0], args.data(), envp.data());
    int e = errno;
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  // While the parent held the slave open, the master would never report that the program's side is
  // closed.
  close(slave);
  // The read below would not end while our own copy of the write end were open.
  close(report[1]);
  int childErr = 0;
  ssize_t n = read(report[0], &childErr, sizeof childErr);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    error = "cannot run " + argv[0] + ": " + std::strerror(childErr);
    WaitExit(1000);
    return false;
  }
  // Send depends on this: a write to a full line has to come back with EAGAIN instead of blocking.
  int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  return true;
}

void PtyTerminal::Send(std::string_view bytes) {
  // The baseline for WaitForInputWait, taken before the first byte goes out.
  asleepAtSend_ = TimesAsleep();
  while (!bytes.empty() && master_ >= 0) {
    ssize_t w = write(master_, bytes.data(), bytes.size());
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      // The program may itself be stuck writing to a full line. Reading its output lets it go on
      // and take the input.
      Pump(10);
      continue;
    }
    if (w <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(w));
  }
}

// These bytes go to the screen alone: the program does not get them, and they are not added to
// output_, where Screen looks for some of its modes.
void PtyTerminal::WriteToScreen(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void PtyTerminal::Feed(const char* data, size_t len) {
  output_.append(data, len);
  vterm_input_write(vt_, data, len);
  vterm_screen_flush_damage(screen_);
}

bool PtyTerminal::Pump(int timeoutMs) {
  if (closed_ || master_ < 0) return false;
  bool got = false;
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    // The timeout applies to the first bytes only. After those the loop takes what is already
    // there and returns without waiting.
    int wait = got ? 0 : static_cast<int>(std::max<int64_t>(0, end - NowMs()));
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return got;
    char buf[8192];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      Feed(buf, static_cast<size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // EIO: the last holder of the terminal's other side has closed it.
    closed_ = true;
    return got;
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    // Checked before the time, so a timeout of 0 still tests once.
    if (done()) return true;
    int64_t left = end - NowMs();
    if (left <= 0) return false;
    if (closed_) {
      // Nothing more can come; let a check on the exit status still succeed in time.
      if (pid_ > 0 && !status_) WaitExit(static_cast<int>(std::min<int64_t>(left, 20)));
      else return done();
    } else {
      // Waits in slices of at most 50 ms, since a condition such as the program falling asleep can
      // come true without any output.
      Pump(static_cast<int>(std::min<int64_t>(left, 50)));
    }
  }
}

bool PtyTerminal::WaitForText(std::string_view utf8, int timeoutMs) {
  return WaitUntil([&] { return ScreenContains(utf8); }, timeoutMs);
}

// Returns after quietMs without output, when the line is closed, or when timeoutMs have passed,
// whichever is first.
void PtyTerminal::Settle(int quietMs, int timeoutMs) {
  int64_t end = NowMs() + timeoutMs;
  while (NowMs() < end) {
    if (!Pump(quietMs)) return;
  }
}

bool PtyTerminal::Sleeps(bool untilInput) const {
  if (pid_ <= 0 || status_) return false;
  // The system call the program's main thread sleeps in, with its arguments; "running"
  // while it runs.
  std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
  long nr = -1;
  unsigned long long args[4] = {};
  // The word "running" does not parse as a number, so a program at work gives false here.
  if (!(in >> nr >> std::hex >> args[0] >> args[1] >> args[2] >> args[3])) return false;
  if (args[1] == 0) return false;  // a poll on no descriptor is a plain pause
#ifdef SYS_poll
  // The timeout is an int in the low half of the argument: 0xffffffff is -1, a wait without limit.
  // Not every architecture has this call.
  if (nr == SYS_poll) return !untilInput || static_cast<int>(args[2] & 0xffffffffu) < 0;
#endif
  // Here the third argument is a pointer to the timeout, and null means no limit.
  if (nr == SYS_ppoll) return !untilInput || args[2] == 0;
  // A program blocked in another call, such as read, does not count as asleep.
  return false;
}

bool PtyTerminal::WaitForSleep(int timeoutMs) {
  return WaitUntil(
      [&] {
        if (!Sleeps(false)) return false;
        Pump(0);  // asleep, it adds nothing to what is already on its way
        return true;
      },
      timeoutMs);
}

bool PtyTerminal::WaitForInputWait(int timeoutMs) {
  return WaitUntil(
      [&] {
        // The count is read on both sides, so the sleep seen is the one counted: a sleep
        // begun before the last key reached it does not count.
        long before = TimesAsleep();
        // With 41 sleeps counted at Send, 41 is not enough and 42 is: the program has gone to
        // sleep at least once since.
        if (before <= asleepAtSend_ || !Sleeps(true) || TimesAsleep() != before) return false;
        Pump(0);
        return true;
      },
      timeoutMs);
}

// The kernel adds one each time the thread gives up the CPU of its own accord, as it does when it
// blocks. A result of -1 means there is no count, and WaitForInputWait then goes on waiting.
long PtyTerminal::TimesAsleep() const {
  if (pid_ <= 0 || status_) return -1;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

Cell PtyTerminal::CellAt(int col, int row) const {
  Cell out;
  VTermScreenCell c{};
  VTermPos pos{row, col};
  if (!vterm_screen_get_cell(screen_, pos, &c)) return out;
  // An empty cell reads as a space, so columns stay aligned in Text. A cell can hold combining
  // characters after the first; text gets them all, ch only the first.
  if (c.chars[0] != 0) {
    out.ch = c.chars[0];
    out.text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
      AppendUtf8(out.text, c.chars[i]);
  } else {
    out.text = " ";
  }
  out.fg = ColourIndex(c.fg, true);
  out.bg = ColourIndex(c.bg, false);
  out.bold = c.attrs.bold != 0;
  out.blink = c.attrs.blink != 0;
  out.underline = c.attrs.underline != 0;
  out.reverse = c.attrs.reverse != 0;
  return out;
}

int PtyTerminal::Cp437At(int col, int row) const {
  auto code = host::GlyphToCp437(CellAt(col, row).ch);
  // -1 stands for a character without a code in that page.
  return code ? *code : -1;
}

std::string PtyTerminal::Text(int col, int row, int length) const {
  std::string out;
  // length counts cells, not bytes, and is cut at the right edge: 5 cells from column 78 of 80
  // give two.
  for (int i = 0; i < length && col + i < cols_; ++i) out += CellAt(col + i, row).text;
  return out;
}

std::string PtyTerminal::RowText(int row) const { return Text(0, row, cols_); }

bool PtyTerminal::ScreenContains(std::string_view utf8) const {
  for (int r = 0; r < rows_; ++r)
    if (RowText(r).find(utf8) != std::string::npos) return true;
  return false;
}

std::string PtyTerminal::Dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    std::string line = RowText(r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += "|" + line + "\n";
  }
  return out;
}

int PtyTerminal::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

ScreenModes PtyTerminal::Screen() const {
  ScreenModes m;
  m.altScreen = altScreen_;
  m.cursorVisible = cursorVisible_;
  m.mouse = mouse_;
  // TermProp does not record these three modes, so they are read from the raw output, where the
  // latest switch counts.
  m.mouseSgr = LastSwitch(output_, "\x1b[?1006h", "\x1b[?1006l", false);
  m.appKeypad = LastSwitch(output_, "\x1b=", "\x1b>", false);
  m.appCursorKeys = LastSwitch(output_, "\x1b[?1h", "\x1b[?1l", false);
  return m;
}

termios PtyTerminal::Modes() const {
  // On Linux the master side reads the modes of the terminal the program has.
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

void PtyTerminal::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  // The screen is resized before the program hears of it, so what it redraws in answer lands on
  // the new size.
  vterm_set_size(vt_, rows, cols);
  vterm_screen_flush_damage(screen_);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

void PtyTerminal::Signal(int sig) {
  // The check on status_ keeps the signal from a process that has since been given the same pid.
  if (pid_ > 0 && !status_) kill(pid_, sig);
}

// The result is the raw wait status, to be taken apart with WIFEXITED and the like. It is kept in
// status_, since a child can be reaped only once; later calls return it again.
std::optional<int> PtyTerminal::WaitExit(int timeoutMs) {
  if (status_) return status_;
  if (pid_ <= 0) return std::nullopt;
  int64_t end = NowMs() + timeoutMs;
  for (;;) {
    int st = 0;
    pid_t r = wait4(pid_, &st, WNOHANG, &usage_);
    if (r == pid_) {
      status_ = st;
      Pump(0);  // whatever it wrote last
      return status_;
    }
    int64_t left = end - NowMs();
    if (left <= 0) return std::nullopt;
    // Keep reading, so a program that writes while it ends never blocks on a full pty.
    if (!closed_) {
      Pump(static_cast<int>(std::min<int64_t>(left, 10)));
    } else {
      // A poll on no descriptors is a short sleep, as there is nothing left to read.
      poll(nullptr, 0, static_cast<int>(std::min<int64_t>(left, 5)));
    }
  }
}

double PtyTerminal::CpuSeconds() const {
  // After the exit the /proc entry is gone, and the times that wait4 stored in usage_ are used.
  if (status_) {
    return static_cast<double>(usage_.ru_utime.tv_sec + usage_.ru_stime.tv_sec) +
           static_cast<double>(usage_.ru_utime.tv_usec + usage_.ru_stime.tv_usec) / 1e6;
  }
  // Nanoseconds on a CPU, finer than the clock ticks of /proc/PID/stat.
  std::ifstream sched("/proc/" + std::to_string(pid_) + "/schedstat");
  double ns = 0;
  if (sched >> ns) return ns / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // Skipping the parenthesis and the space puts field 3 first; 14 and 15 are user and system time.
  // At 100 ticks a second, 150 ticks give 1.5.
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool SameModes(const termios& a, const termios& b) {
  // Compared field by field, as the struct may hold padding that a comparison of the whole would
  // take in.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string DescribeModes(const termios& t) {
  std::ostringstream s;
  s << std::hex << "iflag=" << t.c_iflag << " oflag=" << t.c_oflag << " cflag=" << t.c_cflag
    << " lflag=" << t.c_lflag << " cc=";
  // The cast prints control characters as numbers, still in hex: 127 appears as 7f.
  for (cc_t c : t.c_cc) s << static_cast<int>(c) << ',';
  return s.str();
}

}  // namespace support
