#pragma once
// A printer for the virtual PC: it answers the status bytes a test gives it, in turn, and
// keeps what each opening of LPT1 carried.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host_ports.h"

namespace vpc {

class VirtualPrinter : public pc::Printer {
 public:
  // The status answered once the scripted answers are used up.
  uint8_t status = pc::kPrinterReady;
  // Answers given before that, one per status read.
  std::deque<uint8_t> answers;

  uint8_t Status() override;
  void Open() override;
  void Write(std::string_view bytes) override;
  void Close() override;

  int statusReads = 0;
  bool open = false;
  // What each open..close carried, empty ones included.
  std::vector<std::string> closed;
  // What reached the printer while the device was closed (nothing should).
  std::string strayBytes;
  // What the device holds while it is open.
  const std::string& Current() const { return current_; }

 private:
  std::string current_;
};

}  // namespace vpc
