/*
 * Joins the emulated devices to the host. Events pass through pending_, in order, to the key queue
 * or the mouse driver; Delay, WaitForInput and PollInput bring them in with the shared scratch_
 * buffer, which TakeHostInput empties. Delay and WaitForInput draw the screen before they block.
 */
#include "pc/pc.h"

namespace pc {

Pc::Pc(Terminal& t, Clock& c, Sound& s, Dos& d, ChildRunner& r, Printer& p)
    : terminal(t), clock(c), sound(s), dos(d), children(r), lpt1(p) {
  video.SetMode(t.InitialMode());
  mouse.SetHardwarePresent(t.MouseAvailable());
  console.Init();
  lastPresentMs_ = clock.NowMs();
}

// lpt1 is constructed before noPrinter_, so the reference may only be stored at this point, which
// is what PrinterPort does.
Pc::Pc(Terminal& t, Clock& c, Sound& s, Dos& d, ChildRunner& r) : Pc(t, c, s, d, r, noPrinter_) {}

void Pc::TakeHostInput(std::vector<InputEvent>& events) {
  for (InputEvent& e : events) pending_.push_back(e);
  events.clear();
  DeliverWaitingInput();
}

void Pc::DeliverWaitingInput() {
  // Keys enter the BIOS queue only while it has room; a mouse change behind a waiting
  // key waits with it, so the order of what the user did is kept.
  while (!pending_.empty()) {
    const InputEvent& e = pending_.front();
    if (e.kind == InputEvent::Kind::Key) {
      // A full queue leaves the event at the front of pending_ for the next delivery.
      if (!keys.Push(KeyStroke{e.ch, e.scan})) break;
    } else {
      mouse.HostReport(e.col, e.row, e.left, e.right);
    }
    pending_.pop_front();
  }
}

void Pc::Present() {
  PointerOverlay pointer;
  pointer.visible = mouse.PointerVisible();
  pointer.col = mouse.X() / 8;
  pointer.row = mouse.Y() / 8;
  terminal.Present(video, pointer);
  lastPresentMs_ = clock.NowMs();
}

void Pc::PresentIfDue() {
  if (clock.NowMs() - lastPresentMs_ >= kRenderIntervalMs) Present();
}

void Pc::Delay(int ms) {
  if (ms <= 0) return;
  int64_t deadline = clock.NowMs() + ms;
  Present();
  // Wait may return early with input, so the loop goes back until the deadline has passed.
  while (clock.NowMs() < deadline) {
    terminal.Wait(deadline, scratch_);
    TakeHostInput(scratch_);
  }
}

void Pc::WaitForInput() {
  Present();
  terminal.Wait(kNoDeadline, scratch_);
  TakeHostInput(scratch_);
}

void Pc::PollInput() {
  DeliverWaitingInput();
  terminal.Wait(clock.NowMs(), scratch_);
  TakeHostInput(scratch_);
}

void Pc::SpeakerOn(int hz) {
  if (hz <= 0) return;
  if (speakerHz_ == 0) sound.ToneOn(hz);
  speakerHz_ = hz;
}

void Pc::SpeakerOff() {
  if (speakerHz_ != 0) sound.ToneOff();
  speakerHz_ = 0;
}

}  // namespace pc
