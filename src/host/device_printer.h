#pragma once
// LPT1 on a printer device of the host (/dev/usb/lp0, /dev/lp0), opened without blocking.
#include <string>

#include "host/fd.h"
#include "host/spooled_printer.h"

namespace host {

class DevicePrinter : public SpooledPrinter {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
  // The device's own status where it reports one (LPGETSTATUS), else whether it opens.
  uint8_t Status() override;

 private:
  void Deliver(const std::string& job) override;
  Fd OpenDevice() const;
  std::string path_;
};

// The BIOS status byte for a printer port's status lines as LPGETSTATUS gives them.
// Only the lines every printer driver fills (selected, error, paper out) are read; the
// busy line is not, as USB printers leave it unset.
uint8_t BiosStatusFromPortStatus(int portStatus);

}  // namespace host
