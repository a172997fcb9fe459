#pragma once
// What a child program running on the PC screen needs of the user's terminal.
#include "pc/video_memory.h"

namespace host {

class ChildConsole {
 public:
  virtual ~ChildConsole() = default;
  // The terminal's input, passed to the child byte for byte.
  virtual int InputFd() = 0;
  // A descriptor that becomes readable when the terminal needs attention (a resize), and
  // the call that gives it that attention; -1 when there is none.
  virtual int WakeFd() = 0;
  virtual void OnWake() = 0;
  // Mouse reporting is off while a child runs, so its input is the user's keys alone.
  virtual void ChildStarting() = 0;
  virtual void ChildEnded() = 0;
  // Shows the PC screen as the child changes it (no mouse pointer).
  virtual void ShowChildScreen(const pc::VideoMemory& video) = 0;
};

}  // namespace host
