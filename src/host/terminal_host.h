#pragma once
// The user's terminal as the PC's screen, keyboard, mouse, clock and speaker, on ncursesw.
// It takes the terminal over when opened and gives it back exactly as found when
// restored or destroyed, or when a signal ends the process.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "host/child_console.h"
#include "host/colour_map.h"
#include "host/fd.h"
#include "host/key_decoder.h"
#include "host/signal_guard.h"
#include "pc/host_ports.h"
#include "pc/video_memory.h"

struct screen;

namespace host {

class TerminalHost : public pc::Terminal,
                     public pc::Clock,
                     public pc::Sound,
                     public ChildConsole {
 public:
  // Takes over the process's terminal (standard input and output). Fails, with a message
  // for the user, when they are not a terminal or TERM names none that can be used.
  static std::unique_ptr<TerminalHost> Open(std::string& error);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Gives the terminal back: modes, cursor, mouse reporting off, main screen. Once.
  void Restore();

  int InitialMode() override;
  bool MouseAvailable() override;
  void ReportMouse(bool on) override;
  void Present(const pc::VideoMemory& video, const pc::PointerOverlay& pointer) override;
  void Wait(int64_t deadlineMs, std::vector<pc::InputEvent>& events) override;

  int64_t NowMs() override;

  void ToneOn(int hz) override;
  void ToneOff() override;
  void Bell() override;

  // While a child program runs on the PC screen.
  int InputFd() override { return inFd_; }
  int WakeFd() override { return wakeRead_.get(); }
  void OnWake() override;
  void ChildStarting() override;
  void ChildEnded() override;
  void ShowChildScreen(const pc::VideoMemory& video) override;

 private:
  TerminalHost() = default;

  struct Look {
    uint8_t ch = 0;
    uint8_t attr = 0;
    bool operator==(const Look&) const = default;
  };
  struct CursorLook {
    bool visible = false;
    int col = 0;
    int row = 0;
    int shape = 1;  // curs_set's 1 (underline) or 2 (block)
    bool operator==(const CursorLook&) const = default;
  };

  void SetUpColours();
  int Pair(int index) const;  // the ncurses pair of a colour combination
  void WriteTerminal(std::string_view bytes);
  void Draw();
  void PutCell(int row, int col, Look look, bool mono);
  void ShowEnlargeRequest();
  void Redraw();
  void FitToSize();
  void TerminalGone();
  void UpdateLeaveBytes();
  void Deliver(std::vector<pc::InputEvent>& events);

  int inFd_ = 0;
  int outFd_ = 1;
  screen* screen_ = nullptr;
  termios found_{};
  termios raw_{};
  // Signal handlers write to the wake pipe; the waits read it.
  Fd wakeRead_;
  Fd wakeWrite_;
  std::unique_ptr<SignalGuard> guard_;
  bool restored_ = false;

  ColourDepth depth_ = ColourDepth::None;
  int pairBase_ = 0;  // ncurses pair of combination 0
  bool utf8_ = true;
  bool mouse_ = false;          // the terminal can report a mouse
  bool reportMouse_ = false;    // the program reads it
  bool childRunning_ = false;   // mouse reports are off meanwhile
  // Terminfo strings the leave and enter bytes are made of.
  std::string leaveHead_;
  std::string leaveTail_;
  std::string enterHead_;
  std::string cupFormat_;

  int cols_ = 80;
  int rows_ = 25;
  bool fits_ = true;
  // Where the PC screen's top-left cell stands: centred on a larger terminal.
  int originCol_ = 0;
  int originRow_ = 0;
  bool requestShown_ = false;

  KeyDecoder decoder_;
  std::vector<pc::InputEvent> decoded_;

  // What the PC wants shown, and what the terminal shows.
  std::array<Look, pc::kScreenCells> wanted_{};
  std::array<Look, pc::kScreenCells> shown_{};
  int wantedMode_ = 3;
  int shownMode_ = 3;
  bool shownValid_ = false;
  CursorLook wantedCursor_;
  CursorLook shownCursor_;
  bool cursorValid_ = false;

  const pc::VideoMemory* lastVideo_ = nullptr;
  uint64_t lastGeneration_ = 0;
  pc::PointerOverlay lastPointer_;
};

}  // namespace host
