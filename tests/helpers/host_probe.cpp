// Drives the terminal host on its own, for the end-to-end tests of the host and for the
// terminal benchmark: draws every code page 437 glyph and every colour, and reports each input
// event on the screen. Keys: q quits, f ends as a fatal error does, x changes one cell,
// y changes another far from it, r repaints without a
// change, c shows or hides the cursor, p shows or hides the mouse
// pointer, b rings the bell, t sounds a tone, m switches between modes 3 and 7, w times
// a wait that must not block and one of 300 ms. With --child PROGRAM ARGS... it first
// runs that program on a blank PC screen, then rings the bell once it has shown its end.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/pty_child_runner.h"
#include "host/terminal_host.h"
#include "pc/video_memory.h"

namespace {

struct Probe {
  pc::VideoMemory video;
  pc::PointerOverlay pointer;
  bool quiet = false;
  int events = 0;
  bool flip = false;
};

void WriteText(pc::VideoMemory& v, int col, int row, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < pc::kScreenCols; ++i)
    v.Put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

void Fill(Probe& p, host::TerminalHost& h) {
  pc::VideoMemory& v = p.video;
  char line[80];
  std::snprintf(line, sizeof line, "mode=%d mouse=%d", v.mode, h.MouseAvailable() ? 1 : 0);
  WriteText(v, 0, 0, line, 0x07);
  // Rows 2-9: codes 0-255, 32 to a row.
  for (int code = 0; code < 256; ++code)
    v.Put(code % 32, 2 + code / 32, static_cast<uint8_t>(code), 0x07);
  // Rows 11-18: background 0-7; columns 0-15 every foreground, 20-35 the same blinking.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      auto attr = static_cast<uint8_t>(bg << 4 | fg);
      v.Put(fg, 11 + bg, static_cast<uint8_t>('A' + fg), attr);
      v.Put(20 + fg, 11 + bg, static_cast<uint8_t>('A' + fg), static_cast<uint8_t>(attr | 0x80));
    }
  }
  WriteText(v, 40, 22, "A", 0x1E);
  v.SetCursorPos(10, 23);
  v.SetCursorShape(0x20, 8);
}

void Report(Probe& p, const pc::InputEvent& e) {
  ++p.events;
  if (p.quiet) return;
  char line[81];
  if (e.kind == pc::InputEvent::Kind::Key) {
    std::snprintf(line, sizeof line, "key %02X %02X", e.ch, e.scan);
  } else {
    std::snprintf(line, sizeof line, "mouse %d %d %c%c", e.col, e.row, e.left ? 'L' : '-',
                  e.right ? 'R' : '-');
  }
  std::string text = line;
  text.resize(30, ' ');
  WriteText(p.video, 0, 20, text, 0x0F);
  std::snprintf(line, sizeof line, "events=%d", p.events);
  WriteText(p.video, 0, 21, line, 0x0F);
}

}  // namespace

int main(int argc, char** argv) {
  Probe p;
  std::vector<std::string> child;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quiet") == 0) p.quiet = true;
    if (std::strcmp(argv[i], "--child") == 0) {
      child.assign(argv + i + 1, argv + argc);
      break;
    }
  }

  std::string error;
  auto host = host::TerminalHost::Open(error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  p.video.SetMode(host->InitialMode());
  host->ReportMouse(true);  // a program that reads the mouse wherever there is one
  if (!child.empty()) {
    host::PtyChildRunner runner(*host);
    pc::ChildRun run;
    run.hostProgram = child[0];
    run.argv = child;
    run.hostCwd = "/";
    int code = 0;
    if (!runner.Run(run, p.video, 0x07, code)) return 1;
    host->Present(p.video, p.pointer);
    host->Bell();
  } else {
    Fill(p, *host);
  }
  std::vector<pc::InputEvent> events;
  for (;;) {
    host->Present(p.video, p.pointer);
    events.clear();
    host->Wait(pc::kNoDeadline, events);
    for (const pc::InputEvent& e : events) {
      Report(p, e);
      if (e.kind == pc::InputEvent::Kind::Mouse) {
        p.pointer.col = e.col;
        p.pointer.row = e.row;
        continue;
      }
      switch (e.ch) {
        case 'q':
          return 0;
        case 'f':
          host->Restore();
          std::fprintf(stderr, "probe: a fatal error\n");
          return 3;
        case 'x':
          p.flip = !p.flip;
          p.video.Put(40, 22, p.flip ? 'B' : 'A', 0x1E);
          break;
        case 'y':
          p.flip = !p.flip;
          p.video.Put(70, 3, p.flip ? 'B' : 'A', 0x4F);
          break;
        case 'c':
          if (p.video.CursorVisible()) {
            p.video.SetCursorShape(0x20, 8);
          } else {
            p.video.SetCursorShape(6, 7);
          }
          break;
        case 'p':
          p.pointer.visible = !p.pointer.visible;
          break;
        case 'b':
          host->Bell();
          break;
        case 't':
          host->ToneOn(440);
          host->ToneOff();
          break;
        case 'w': {
          std::vector<pc::InputEvent> none;
          int64_t t0 = host->NowMs();
          host->Wait(t0, none);
          int64_t t1 = host->NowMs();
          host->Wait(t1 + 300, none);
          int64_t t2 = host->NowMs();
          char line[80];
          std::snprintf(line, sizeof line, "wait0=%d wait300=%d got=%zu",
                        static_cast<int>(t1 - t0), static_cast<int>(t2 - t1), none.size());
          WriteText(p.video, 0, 23, line, 0x07);
          break;
        }
        case 'm':
          p.video.SetMode(p.video.mode == 7 ? 3 : 7);
          Fill(p, *host);
          break;
        default:
          break;
      }
    }
  }
}
