#pragma once
// A host for the real PC layer in tests: a virtual clock that only moves when the program
// waits, scripted keys and mouse events, and a record of sounds.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "pc/host_ports.h"

namespace vpc {

// Thrown when the program waits for input and the script has nothing more to give.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the script ran dry while the program waited") {}
};

class VirtualHost : public pc::Terminal, public pc::Clock, public pc::Sound {
 public:
  int mode = 3;
  bool mouseAvailable = true;

  // An event the user gives when the program next waits for input, or, with a time, once
  // the virtual clock reaches it (during any wait).
  void Give(pc::InputEvent e, int64_t atMs = -1) { script_.push_back({e, atMs, -1}); }
  // An event that follows the one before it after a time, whatever the program is doing
  // then (a button released while a click flashes).
  void GiveAfter(pc::InputEvent e, int64_t afterPreviousMs) { script_.push_back({e, -1, afterPreviousMs}); }
  bool ScriptEmpty() const { return script_.empty(); }

  int InitialMode() override { return mode; }
  bool MouseAvailable() override { return mouseAvailable; }
  void ReportMouse(bool on) override { mouseReported = on; }
  void Present(const pc::VideoMemory& video, const pc::PointerOverlay& p) override {
    ++presents;
    lastPointer = p;
    if (frames.size() == kMaxFrames) frames.pop_front();
    frames.push_back(video);
  }
  void Wait(int64_t deadlineMs, std::vector<pc::InputEvent>& events) override;
  int64_t NowMs() override { return now_; }
  void ToneOn(int hz) override { tones.push_back(hz); }
  void ToneOff() override { ++toneOffs; }
  void Bell() override { ++bells; }

  std::vector<int> tones;  // pitch of each sound started
  int toneOffs = 0;
  int bells = 0;
  int presents = 0;
  bool mouseReported = false;
  pc::PointerOverlay lastPointer;
  // The latest screens shown, oldest first, for looking at what stood before a later step.
  static constexpr size_t kMaxFrames = 256;
  std::deque<pc::VideoMemory> frames;

 private:
  struct Scripted {
    pc::InputEvent event;
    int64_t atMs;
    int64_t afterPreviousMs;
  };
  std::deque<Scripted> script_;
  int64_t now_ = 0;
  int64_t lastDeliveryMs_ = 0;
};

}  // namespace vpc
