#include "host/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/bounded_write.h"

namespace host {

namespace {
// A printer that stops taking data must not hold the program for good.
constexpr int kWriteTimeoutMs = 10000;
}  // namespace

uint8_t BiosStatusFromPortStatus(int port) {
  uint8_t bios = pc::kPrinterNotBusy;
  if (port & LP_PSELECD) bios |= pc::kPrinterSelected;
  if (port & LP_POUTPA) bios |= pc::kPrinterOutOfPaper;
  if (!(port & LP_PERRORP)) bios |= pc::kPrinterIoError;  // the error line is active low
  return bios;
}

// No O_CREAT: a device that is not there is not made into a file. Only character devices
// and fifos are taken, since writing from the start of a regular file would overwrite it.
Fd DevicePrinter::OpenDevice() const {
  Fd device(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!device.Valid()) return device;
  struct stat st {};
  if (::fstat(device.get(), &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return Fd();
  return device;
}

uint8_t DevicePrinter::Status() {
  Fd device = OpenDevice();
  if (!device.Valid()) return kPrinterUnreachable;
  int port = 0;
  return ::ioctl(device.get(), LPGETSTATUS, &port) == 0 ? BiosStatusFromPortStatus(port) : pc::kPrinterReady;
}

void DevicePrinter::Deliver(const std::string& job) {
  Fd device = OpenDevice();
  if (device.Valid()) WriteWithin(device.get(), job, kWriteTimeoutMs);
}

}  // namespace host
