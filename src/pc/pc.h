#pragma once
// The emulated PC: video memory, console, keyboard queue, mouse driver, speaker, clock,
// printer port and DOS, over the host's terminal, clock, sound and printer. Every wait of a program goes
// through here: it renders what changed, then blocks in the host.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "pc/console.h"
#include "pc/host_ports.h"
#include "pc/key_queue.h"
#include "pc/mouse_driver.h"
#include "pc/printer_port.h"
#include "pc/video_memory.h"

namespace pc {

class Dos;

// How often long work that does not wait still shows the screen.
inline constexpr int64_t kRenderIntervalMs = 50;

class Pc {
 public:
  Pc(Terminal& terminal, Clock& clock, Sound& sound, Dos& dos, ChildRunner& children,
     Printer& printer);
  // A PC with nothing on its printer port.
  Pc(Terminal& terminal, Clock& clock, Sound& sound, Dos& dos, ChildRunner& children);
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Terminal& terminal;
  Clock& clock;
  Sound& sound;
  Dos& dos;
  ChildRunner& children;

  VideoMemory video;
  KeyQueue keys;
  MouseDriver mouse;
  Console console{*this};
  PrinterPort lpt1;

  int64_t NowMs() { return clock.NowMs(); }
  // Waits the given time; input that arrives meanwhile is queued, not lost.
  void Delay(int ms);
  // Blocks until the host delivers something (a key, a mouse change).
  void WaitForInput();
  // Takes what the host has now, without blocking.
  void PollInput();
  // Moves host input that waited for room into the key queue.
  void DeliverWaitingInput();

  // A program that reads the mouse says so; the terminal reports it only then.
  void ReportMouse(bool on) { terminal.ReportMouse(on && mouse.HardwarePresent()); }

  // Renders video memory and the pointer on the host terminal.
  void Present();
  // Called during work: renders when the last render is older than kRenderIntervalMs.
  void PresentIfDue();

  // Loads and runs a program by DOS path with a DOS command tail; false when it could not
  // be started. The exit code of the last run is kept for ExitCode().
  bool Exec(std::string_view dosPath, std::string_view tail);
  int ExitCode() const { return exitCode_; }

  void SpeakerOn(int hz);
  void SpeakerOff();

 private:
  void TakeHostInput(std::vector<InputEvent>& events);
  AbsentPrinter noPrinter_;
  std::deque<InputEvent> pending_;  // host input waiting for room in the key queue
  std::vector<InputEvent> scratch_;
  int64_t lastPresentMs_ = 0;
  int speakerHz_ = 0;
  int exitCode_ = 0;
};

}  // namespace pc
