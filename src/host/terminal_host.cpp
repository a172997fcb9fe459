#include "host/terminal_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>
#include <term.h>

#include "host/cp437.h"
#include "host/monotonic_clock.h"
#include "host/terminal_caps.h"
#include "host/write_all.h"

namespace host {
namespace {

// Clicks (for terminals that report no motion), any motion, SGR coordinates.
constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
// What is kept of the input typed while the screen does not fit.
// Cancels an escape sequence that a signal may have cut in half.
constexpr const char* kCancel = "\x18";

// A terminfo string capability, or "" where the entry has none.
std::string Cap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Terminfo's padding ("$<5>") is for tputs; bytes written straight out must not carry it.
std::string WithoutPadding(std::string s) {
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

bool SetUpTerminfo(const char* term, std::string& error) {
  int err = 0;
  if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &err) != OK) {
    error = err == -1 ? "no terminfo database can be found to look up TERM=" + std::string(term)
                      : "TERM=" + std::string(term) +
                            " is not a known terminal type; set TERM to the type of this "
                            "terminal (for example xterm)";
    return false;
  }
  if (Cap("cup").empty() || tigetflag(const_cast<char*>("hc")) > 0 ||
      tigetflag(const_cast<char*>("gn")) > 0) {
    error = "TERM=" + std::string(term) +
            " cannot place the cursor; a full-screen terminal is needed";
    del_curterm(cur_term);
    return false;
  }
  return true;
}

int WindowSize(int fd, int& cols, int& rows) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return -1;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return 0;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::Open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal (this is a full-screen program)";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0') {
    error = "TERM is not set; set it to the type of this terminal (for example xterm)";
    return nullptr;
  }
  if (!SetUpTerminfo(term, error)) return nullptr;

  std::unique_ptr<TerminalHost> host(new TerminalHost());
  TerminalHost& h = *host;
  TerminalFacts facts;
  facts.term = term;
  facts.colours = tigetnum(const_cast<char*>("colors"));
  facts.pairs = tigetnum(const_cast<char*>("pairs"));
  facts.hasMouseKey = !Cap("kmous").empty();
  h.depth_ = ChooseColourDepth(facts, std::getenv("NO_COLOR"));
  h.mouse_ = ChooseMouse(facts, std::getenv("VELMORE_MOUSE"));
  h.utf8_ = IsUtf8Codeset(nl_langinfo(CODESET));
  h.decoder_ = KeyDecoder(h.utf8_);
  h.cupFormat_ = Cap("cup");
  h.leaveHead_ = WithoutPadding(Cap("sgr0"));
  h.leaveTail_ = WithoutPadding(Cap("rmcup") + Cap("cnorm"));
  h.enterHead_ = WithoutPadding(Cap("smcup"));
  del_curterm(cur_term);

  if (tcgetattr(h.inFd_, &h.found_) != 0) {
    error = "the terminal's modes cannot be read";
    return nullptr;
  }
  if (!MakePipe(h.wakeRead_, h.wakeWrite_, O_NONBLOCK)) {
    error = std::string("no pipe for the input wait: ") + std::strerror(errno);
    return nullptr;
  }
  // The handlers go in before ncurses starts, so that it keeps its own out of the way.
  TerminalModes modes;
  modes.inFd = h.inFd_;
  modes.outFd = h.outFd_;
  modes.found = h.found_;
  modes.raw = h.found_;
  h.guard_ = std::make_unique<SignalGuard>(modes, h.wakeWrite_.get());
  h.UpdateLeaveBytes();

  h.screen_ = newterm(term, stdout, stdin);
  if (h.screen_ == nullptr) {
    error = "the terminal TERM=" + std::string(term) + " cannot be started";
    tcsetattr(h.inFd_, TCSADRAIN, &h.found_);
    h.restored_ = true;
    return nullptr;
  }
  set_term(h.screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  typeahead(-1);  // never postpone drawing for input: the input is ours to read
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);

  // Every key is the program's: no signals, flow control or line editing on the way.
  tcgetattr(h.inFd_, &h.raw_);
  h.raw_.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP |
                                           INPCK | BRKINT | PARMRK);
  h.raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  h.raw_.c_cc[VMIN] = 1;
  h.raw_.c_cc[VTIME] = 0;
  tcsetattr(h.inFd_, TCSADRAIN, &h.raw_);
  def_prog_mode();
  h.guard_->SetRawModes(h.raw_);

  h.SetUpColours();

  h.cols_ = COLS;
  h.rows_ = LINES;
  h.FitToSize();
  h.UpdateLeaveBytes();
  return host;
}

TerminalHost::~TerminalHost() {
  Restore();
  if (screen_ != nullptr) delscreen(screen_);
}

void TerminalHost::Restore() {
  if (restored_) return;
  restored_ = true;
  if (screen_ != nullptr) {
    if (reportMouse_) WriteTerminal(kMouseOff);
    endwin();
  }
  tcsetattr(inFd_, TCSADRAIN, &found_);
  guard_.reset();
}

void TerminalHost::UpdateLeaveBytes() {
  std::string leave = kCancel;
  if (reportMouse_) leave += kMouseOff;
  leave += leaveHead_;
  if (!cupFormat_.empty() && screen_ != nullptr) {
    // Where the main screen is the one drawn on, the shell carries on below it.
    const char* s = tiparm(cupFormat_.c_str(), rows_ - 1, 0);
    if (s != nullptr) leave += WithoutPadding(s);
  }
  leave += leaveTail_;
  std::string enter = enterHead_;
  if (reportMouse_ && !childRunning_) enter += kMouseOn;
  if (guard_) guard_->SetBytes(leave, enter);
}

void TerminalHost::SetUpColours() {
  if (depth_ == ColourDepth::None) return;
  if (!has_colors() || start_color() != OK) {
    depth_ = ColourDepth::None;
    return;
  }
  if (COLOR_PAIRS > PairCount(depth_)) {
    // Pair 0 keeps the terminal's own colours: ncurses returns to it after every update,
    // and returning to the terminal's default is the shortest sequence there is.
    use_default_colors();
    pairBase_ = 1;
  } else {
    // Every pair is needed for a PC colour: pair 0 becomes black on black.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    pairBase_ = 0;
  }
  int fgCount = depth_ == ColourDepth::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgCount; ++fg) {
      int pair = PairIndex(depth_, fg, bg) + pairBase_;
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(AnsiColour(fg)),
                  static_cast<short>(AnsiColour(bg)));
    }
  }
}

int TerminalHost::Pair(int index) const {
  return depth_ == ColourDepth::None ? 0 : index + pairBase_;
}

void TerminalHost::WriteTerminal(std::string_view bytes) {
  // ncurses has sent all it holds by the end of every update, so these go out in order.
  // A terminal that takes no more is noticed by the input wait, which ends the run.
  WriteAll(outFd_, bytes.data(), bytes.size());
}

int TerminalHost::InitialMode() { return depth_ == ColourDepth::None ? 7 : 3; }

bool TerminalHost::MouseAvailable() { return mouse_; }

void TerminalHost::ReportMouse(bool on) {
  on = on && mouse_;
  if (on == reportMouse_ || restored_) return;
  reportMouse_ = on;
  if (!childRunning_) WriteTerminal(on ? kMouseOn : kMouseOff);
  UpdateLeaveBytes();
}

int64_t TerminalHost::NowMs() { return MonotonicMs(); }

void TerminalHost::ToneOn(int) {
  if (!restored_) beep();
}

void TerminalHost::ToneOff() {}

void TerminalHost::Bell() {
  if (!restored_) beep();
}

void TerminalHost::Present(const pc::VideoMemory& video, const pc::PointerOverlay& pointer) {
  if (restored_) return;
  if (&video == lastVideo_ && video.generation == lastGeneration_ &&
      pointer.visible == lastPointer_.visible &&
      (!pointer.visible || (pointer.col == lastPointer_.col && pointer.row == lastPointer_.row)))
    return;
  lastVideo_ = &video;
  lastGeneration_ = video.generation;
  lastPointer_ = pointer;

  wantedMode_ = video.mode;
  for (int i = 0; i < pc::kScreenCells; ++i)
    wanted_[static_cast<size_t>(i)] = Look{video.bytes[static_cast<size_t>(i) * 2],
                                           video.bytes[static_cast<size_t>(i) * 2 + 1]};
  if (pointer.visible && pointer.col >= 0 && pointer.col < pc::kScreenCols && pointer.row >= 0 &&
      pointer.row < pc::kScreenRows) {
    Look& l = wanted_[static_cast<size_t>(pointer.row * pc::kScreenCols + pointer.col)];
    l.attr = PointerAttr(l.attr);
  }
  wantedCursor_.visible = video.CursorVisible();
  wantedCursor_.col = video.cursorCol;
  wantedCursor_.row = video.cursorRow;
  // A cursor of more than a few scan lines is a block.
  wantedCursor_.shape = video.cursorEnd - video.cursorStart >= 3 ? 2 : 1;
  Draw();
}

void TerminalHost::Draw() {
  if (!fits_) {
    ShowEnlargeRequest();
    return;
  }
  bool all = !shownValid_ || shownMode_ != wantedMode_;
  bool mono = wantedMode_ == 7 || depth_ == ColourDepth::None;
  bool drawn = false;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int col = 0; col < pc::kScreenCols; ++col) {
      auto i = static_cast<size_t>(row * pc::kScreenCols + col);
      if (!all && wanted_[i] == shown_[i]) continue;
      PutCell(originRow_ + row, originCol_ + col, wanted_[i], mono);
      shown_[i] = wanted_[i];
      drawn = true;
    }
  }
  shownValid_ = true;
  shownMode_ = wantedMode_;
  bool cursorChanged = !cursorValid_ || !(wantedCursor_ == shownCursor_);
  if (!drawn && !cursorChanged) return;
  if (cursorChanged) {
    int want = wantedCursor_.visible ? wantedCursor_.shape : 0;
    // After a stop or a resize the terminal's cursor is unknown: make ncurses send it.
    if (!cursorValid_) curs_set(want == 0 ? 1 : 0);
    curs_set(want);
    leaveok(stdscr, wantedCursor_.visible ? FALSE : TRUE);
    shownCursor_ = wantedCursor_;
    cursorValid_ = true;
  }
  if (wantedCursor_.visible)
    wmove(stdscr, originRow_ + wantedCursor_.row, originCol_ + wantedCursor_.col);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalHost::PutCell(int row, int col, Look look, bool mono) {
  CellStyle st = StyleFor(look.attr, mono, depth_);
  attr_t a = A_NORMAL;
  if (st.bold) a |= A_BOLD;
  if (st.blink) a |= A_BLINK;
  if (st.underline) a |= A_UNDERLINE;
  if (st.reverse) a |= A_REVERSE;
  uint8_t code = st.blank ? ' ' : look.ch;
  if (utf8_) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(code)), 0};
    cchar_t cell{};
    setcchar(&cell, text, a, static_cast<short>(Pair(st.pair)), nullptr);
    mvwadd_wch(stdscr, row, col, &cell);
  } else {
    char acs = Cp437AcsLetter(code);
    chtype c = acs != 0 ? NCURSES_ACS(acs) : static_cast<chtype>(static_cast<uint8_t>(Cp437Ascii(code)));
    mvwaddch(stdscr, row, col, c | a | static_cast<chtype>(COLOR_PAIR(Pair(st.pair))));
  }
}

void TerminalHost::ShowEnlargeRequest() {
  if (requestShown_) return;
  requestShown_ = true;
  shownValid_ = false;
  cursorValid_ = false;
  wattrset(stdscr, static_cast<int>(COLOR_PAIR(Pair(PairIndex(depth_, 7, 0)))));
  werase(stdscr);
  int row = 0;
  for (const std::string& line : WrapWords(EnlargeRequest(cols_, rows_), cols_))
    mvwaddnstr(stdscr, row++, 0, line.c_str(), cols_);
  wattrset(stdscr, A_NORMAL);
  curs_set(0);
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalHost::FitToSize() {
  WindowSize(outFd_, cols_, rows_);
  fits_ = ScreenFits(cols_, rows_);
  originCol_ = fits_ ? (cols_ - pc::kScreenCols) / 2 : 0;
  originRow_ = fits_ ? (rows_ - pc::kScreenRows) / 2 : 0;
}

void TerminalHost::Redraw() {
  // After a resize, or a stop during which someone else may have used the terminal, what
  // it shows is unknown: draw everything again, centred anew.
  FitToSize();
  resizeterm(rows_, cols_);
  werase(stdscr);
  requestShown_ = false;
  shownValid_ = false;
  cursorValid_ = false;
  clearok(curscr, TRUE);
  UpdateLeaveBytes();
  Draw();
}

void TerminalHost::OnWake() {
  char what[64];
  ssize_t n;
  bool changed = false;
  while ((n = read(wakeRead_.get(), what, sizeof what)) > 0) {
    for (ssize_t i = 0; i < n; ++i)
      changed = changed || what[i] == kWakeResize || what[i] == kWakeResume;
  }
  if (changed) Redraw();
}

void TerminalHost::ChildStarting() {
  childRunning_ = true;
  // The child gets the user's keys byte for byte: no mouse reports among them.
  if (reportMouse_) WriteTerminal(kMouseOff);
  UpdateLeaveBytes();
}

void TerminalHost::ChildEnded() {
  childRunning_ = false;
  if (reportMouse_) WriteTerminal(kMouseOn);
  UpdateLeaveBytes();
}

void TerminalHost::ShowChildScreen(const pc::VideoMemory& video) {
  Present(video, pc::PointerOverlay{});
}

void TerminalHost::TerminalGone() {
  // Nobody is left to answer: end as a hang-up ends a terminal program.
  Restore();
  signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
  _exit(129);
}

void TerminalHost::Deliver(std::vector<pc::InputEvent>& events) {
  // While the screen does not fit, the user sees none of it: what is typed then is dropped,
  // never acted on unseen once it fits.
  if (!fits_) {
    decoded_.clear();
    return;
  }
  if (decoded_.empty()) return;
  for (pc::InputEvent& e : decoded_) {
    if (e.kind == pc::InputEvent::Kind::Mouse) {
      // Beyond the PC screen the pointer stays on its edge.
      e.col = std::clamp(e.col - originCol_, 0, pc::kScreenCols - 1);
      e.row = std::clamp(e.row - originRow_, 0, pc::kScreenRows - 1);
    }
    events.push_back(e);
  }
  decoded_.clear();
}

void TerminalHost::Wait(int64_t deadlineMs, std::vector<pc::InputEvent>& events) {
  if (restored_) {
    int64_t left = deadlineMs - NowMs();
    if (deadlineMs != pc::kNoDeadline && left > 0) poll(nullptr, 0, static_cast<int>(left));
    return;
  }
  size_t before = events.size();
  bool polled = false;
  for (;;) {
    int64_t now = NowMs();
    if (decoder_.Pending() && now >= decoder_.PendingDeadline()) decoder_.Expire(decoded_);
    Deliver(events);
    if (events.size() > before) return;
    if (polled && deadlineMs != pc::kNoDeadline && now >= deadlineMs) return;

    int64_t timeout = deadlineMs == pc::kNoDeadline ? -1 : std::max<int64_t>(0, deadlineMs - now);
    if (decoder_.Pending()) {
      int64_t esc = std::max<int64_t>(0, decoder_.PendingDeadline() - now);
      timeout = timeout < 0 ? esc : std::min(timeout, esc);
    }
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
    int r = poll(fds, 2, static_cast<int>(std::min<int64_t>(timeout, 1 << 30)));
    polled = true;
    if (r < 0) {
      if (errno == EINTR) continue;
      TerminalGone();
    }
    if (fds[1].revents & POLLIN) OnWake();
    if (fds[0].revents & POLLIN) {
      // poll said there is input, so one read returns at once with what has come.
      uint8_t buf[4096];
      ssize_t n = read(inFd_, buf, sizeof buf);
      if (n > 0) {
        decoder_.Feed(buf, static_cast<size_t>(n), NowMs(), decoded_);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        TerminalGone();
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      TerminalGone();
    }
  }
}

}  // namespace host
