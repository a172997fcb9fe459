#pragma once
// Gives the terminal back when the process is ended by a signal, and takes it again
// after a stop. Signal handlers can only write bytes and set modes, so everything they
// need is prepared here beforehand.
#include <termios.h>

#include <memory>
#include <string>

namespace host {

// Bytes a signal handler writes to the wake pipe, so the waiting loop learns of it.
inline constexpr char kWakeResize = 'W';
inline constexpr char kWakeResume = 'C';

struct TerminalModes {
  int inFd = 0;
  int outFd = 1;
  termios found{};  // as the terminal was when the program started
  termios raw{};    // as the program runs it
};

// While one exists, every signal whose default action ends the process writes the leave
// bytes, puts back the found modes and ends the process by the same signal with its
// default action; SIGPIPE is ignored; SIGTSTP gives the terminal back and stops, SIGCONT
// takes it again; SIGWINCH and SIGCONT wake the waiting loop. One per process.
class SignalGuard {
 public:
  SignalGuard(const TerminalModes& modes, int wakeFd);
  ~SignalGuard();  // puts the previous handlers back
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  void SetRawModes(const termios& raw);
  // leave: gives the screen back; enter: takes it again after a stop.
  void SetBytes(const std::string& leave, const std::string& enter);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace host
