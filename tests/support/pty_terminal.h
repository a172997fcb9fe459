#pragma once
// A program run in a pseudo-terminal with libvterm as its terminal: send keys as the
// bytes a terminal sends, read back characters and colours, resize, signal, and compare
// the terminal's modes before and after the run.
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace support {

struct Cell {
  std::string text;   // UTF-8; a blank for a cell nothing was written to
  char32_t ch = U' ';
  int fg = -1;        // palette index; -1 for the terminal's default colour
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
};

// The terminal's state as the program's output set it.
struct ScreenModes {
  bool altScreen = false;
  bool cursorVisible = true;
  int mouse = 0;  // 0 none, 1 clicks, 2 drags, 3 any motion (libvterm's VTERM_PROP_MOUSE_*)
  bool mouseSgr = false;
  bool appKeypad = false;
  bool appCursorKeys = false;
  bool operator==(const ScreenModes&) const = default;
};

class PtyTerminal {
 public:
  explicit PtyTerminal(int cols = 80, int rows = 25);
  ~PtyTerminal();  // kills a child that still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Runs argv[0] (a path, no shell) with exactly env in dir.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& dir, std::string& error);
  pid_t Pid() const { return pid_; }

  void Send(std::string_view bytes);
  // Draws on the terminal as some other program would, without the program knowing.
  void WriteToScreen(std::string_view bytes);
  // Takes in what the program writes, for up to timeoutMs or until the program closes
  // the terminal. Returns whether anything came.
  bool Pump(int timeoutMs);
  // Pumps until done() holds or timeoutMs of real time pass.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  bool WaitForText(std::string_view utf8, int timeoutMs);
  // Pumps until the program has written nothing for quietMs (or timeoutMs pass).
  void Settle(int quietMs, int timeoutMs);
  // Whether the program's main thread sleeps in a poll on its descriptors, where a program
  // on a terminal waits, for input or for a while; with untilInput, only in a poll with no
  // deadline: it has done everything it had to do and takes the next key as it comes. A
  // wait with a deadline (a delay, an Esc waiting for the rest of its key) still has
  // something to do when it ends.
  bool Sleeps(bool untilInput) const;
  // Pumps until the program sleeps, with all it wrote taken in: what it has drawn so far
  // is all on the screen. Unlike a quiet spell this does not depend on how fast a loaded
  // machine runs the program.
  bool WaitForSleep(int timeoutMs);
  // Pumps until the program sleeps with no deadline, and has gone to sleep again since the
  // last Send: a key sent while it waited has then been dealt with, and a key sent next
  // is taken, never one a prompt's flush throws away.
  bool WaitForInputWait(int timeoutMs);
  // How many times the program has gone to sleep; -1 once it has ended.
  long TimesAsleep() const;

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // Zero-based positions.
  Cell CellAt(int col, int row) const;
  int Cp437At(int col, int row) const;  // -1 for a character code page 437 lacks
  std::string Text(int col, int row, int length) const;
  std::string RowText(int row) const;
  bool ScreenContains(std::string_view utf8) const;
  std::string Dump() const;  // the whole screen, for failure messages
  int CursorCol() const;
  int CursorRow() const;

  ScreenModes Screen() const;
  int Bells() const { return bells_; }
  // Every byte the program has written to the terminal.
  const std::string& Output() const { return output_; }

  // The pty's modes as they are now, and as they were before the program started.
  termios Modes() const;
  const termios& ModesBefore() const { return before_; }

  void Resize(int cols, int rows);
  void Signal(int sig);
  // The wait status once the program has ended, or nothing after timeoutMs.
  std::optional<int> WaitExit(int timeoutMs);
  bool Running() const { return pid_ > 0 && !status_; }
  // CPU time the program has used so far (user + system), in seconds.
  double CpuSeconds() const;
  const rusage& Usage() const { return usage_; }

 private:
  friend struct VtermCallbacks;
  void Feed(const char* data, size_t len);

  int cols_;
  int rows_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
  std::optional<int> status_;
  rusage usage_{};
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  int bells_ = 0;
  long asleepAtSend_ = -1;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int mouse_ = 0;
};

// Whether two sets of terminal modes are the same in every flag and control character
// a program could have changed.
bool SameModes(const termios& a, const termios& b);
std::string DescribeModes(const termios& t);

}  // namespace support
