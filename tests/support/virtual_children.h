#pragma once
// A child runner for tests: records each run and plays back scripted output and exit codes.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "pc/host_ports.h"

namespace vpc {

struct ScriptedChild {
  bool starts = true;
  std::string output;  // written as a teletype writes: CR, LF and BS move, LF scrolls
  int exitCode = 0;
};

class VirtualChildren : public pc::ChildRunner {
 public:
  void Give(ScriptedChild c) { script_.push_back(std::move(c)); }
  bool Run(const pc::ChildRun& run, pc::VideoMemory& video, uint8_t attr, int& exitCode) override;
  std::string ShippedProgram(std::string_view fileName) override;

  std::vector<pc::ChildRun> runs;
  // Host paths of the programs shipped with the system, by file name.
  std::map<std::string, std::string, std::less<>> shipped;

 private:
  std::deque<ScriptedChild> script_;
};

// Writes text into video memory from the BIOS cursor on, scrolling the whole screen.
void TeletypeWrite(pc::VideoMemory& video, uint8_t attr, const std::string& text);

}  // namespace vpc
