#pragma once
// Runs child programs on a pseudo-terminal of 80 x 25 whose output libvterm turns into PC
// screen cells, so what a child prints stays on the PC screen as on DOS.
#include "host/child_console.h"
#include "pc/host_ports.h"

namespace host {

class PtyChildRunner : public pc::ChildRunner {
 public:
  explicit PtyChildRunner(ChildConsole& console) : console_(console) {}
  bool Run(const pc::ChildRun& run, pc::VideoMemory& video, uint8_t attr, int& exitCode) override;
  std::string ShippedProgram(std::string_view fileName) override;

 private:
  ChildConsole& console_;
};

// The user's login shell: $SHELL when it names a program, else /bin/sh.
std::string LoginShell();

}  // namespace host
