#pragma once
// The BIOS printer service and the DOS device LPT1, over the host's printer.
#include <cstdint>
#include <string_view>

#include "pc/host_ports.h"

namespace pc {

// The port of a PC that has no printer: it never answers.
class AbsentPrinter : public Printer {
 public:
  uint8_t Status() override { return kPrinterTimeOut; }
  void Open() override {}
  void Write(std::string_view) override {}
  void Close() override {}
};

class PrinterPort {
 public:
  explicit PrinterPort(Printer& printer) : printer_(printer) {}

  // Interrupt 17h, function 02h: the status byte of printer 0 (LPT1); the PC has no
  // other port.
  uint8_t ReadStatus(int number);

  // The device LPT1. Bytes written while it is closed go nowhere, as DOS refuses a write
  // to a handle it never opened.
  void Open();
  void Write(std::string_view bytes);
  void Close();
  bool IsOpen() const { return open_; }

 private:
  Printer& printer_;
  bool open_ = false;
};

}  // namespace pc
