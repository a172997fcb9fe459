#pragma once
// What the PC needs of the machine behind it: the user's terminal (screen, keyboard,
// mouse), time, sound, child programs and the printer. The host implements these for Linux; tests implement them
// over a virtual clock and scripted input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/video_memory.h"

namespace pc {

// One thing the user did, as the host turns it into PC terms.
struct InputEvent {
  enum class Kind : uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  uint8_t ch = 0;    // Key: character code (0 for an extended key)
  uint8_t scan = 0;  // Key: scan code
  int col = 0;       // Mouse: cell of the pointer, zero-based
  int row = 0;
  bool left = false;  // Mouse: buttons down after the event
  bool right = false;

  static InputEvent Key(uint8_t c, uint8_t s) {
    InputEvent e;
    e.ch = c;
    e.scan = s;
    return e;
  }
  static InputEvent Mouse(int c, int r, bool l, bool rt) {
    InputEvent e;
    e.kind = Kind::Mouse;
    e.col = c;
    e.row = r;
    e.left = l;
    e.right = rt;
    return e;
  }
};

// What the view shows over video memory.
struct PointerOverlay {
  bool visible = false;
  int col = 0;
  int row = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() = 0;  // monotonic milliseconds
};

inline constexpr int64_t kNoDeadline = -1;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // 3 when the terminal shows colours, else 7.
  virtual int InitialMode() = 0;
  // Whether the terminal can report a mouse (and the user has not switched it off).
  virtual bool MouseAvailable() = 0;
  // Whether it reports the mouse to the program: off until a program that reads the mouse
  // asks, so that otherwise the user's own selection of text keeps working.
  virtual void ReportMouse(bool on) = 0;
  // Show video memory; only what changed since the last call reaches the terminal.
  virtual void Present(const VideoMemory& video, const PointerOverlay& pointer) = 0;
  // Blocks until input arrives or the clock reaches the deadline (kNoDeadline: input
  // only), then appends what came in. It may return early with nothing.
  virtual void Wait(int64_t deadlineMs, std::vector<InputEvent>& events) = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  // The speaker starts sounding at this pitch; pitch changes while it sounds are not
  // passed on, so a sweep is one sound.
  virtual void ToneOn(int hz) = 0;
  virtual void ToneOff() = 0;
  // The console bell (character 7 written to the screen).
  virtual void Bell() = 0;
};

// A child program to run on the PC screen.
struct ChildRun {
  std::string hostProgram;  // empty with loginShell: the user's login shell
  bool loginShell = false;
  std::vector<std::string> argv;  // argv[0] included
  std::string hostCwd;
};

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Runs the program on an 80 x 25 screen whose output lands in video memory from the BIOS
  // cursor on, in the given attribute, while the user's keys go to it. Returns false when
  // it could not be started; otherwise exitCode is the low byte of its exit status. The BIOS
  // cursor is left where the program left it.
  virtual bool Run(const ChildRun& run, VideoMemory& video, uint8_t attr, int& exitCode) = 0;
  // The host path of the program of this file name that was shipped with the system, or
  // empty; asked only when the DOS path names no existing file.
  virtual std::string ShippedProgram(std::string_view fileName) = 0;
};

// Bits of the BIOS printer status byte.
enum PrinterStatusBit : uint8_t {
  kPrinterTimeOut = 0x01,
  kPrinterIoError = 0x08,
  kPrinterSelected = 0x10,
  kPrinterOutOfPaper = 0x20,
  kPrinterAcknowledge = 0x40,
  kPrinterNotBusy = 0x80,
};
// Not busy and selected, and nothing else.
inline constexpr uint8_t kPrinterReady = kPrinterNotBusy | kPrinterSelected;

// The first parallel printer: its BIOS status and the LPT1 device. Every call returns
// within a bounded time; a target that cannot be reached is simply not ready.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual uint8_t Status() = 0;
  // What is written between Open and Close leaves as one job, at Close.
  virtual void Open() = 0;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Close() = 0;
};

}  // namespace pc
