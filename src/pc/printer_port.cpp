#include "pc/printer_port.h"

namespace pc {

uint8_t PrinterPort::ReadStatus(int number) {
  return number == 0 ? printer_.Status() : static_cast<uint8_t>(kPrinterTimeOut);
}

void PrinterPort::Open() {
  // Opening it again ends the job begun before, as closing and reopening would.
  if (open_) printer_.Close();
  printer_.Open();
  open_ = true;
}

void PrinterPort::Write(std::string_view bytes) {
  if (open_ && !bytes.empty()) printer_.Write(bytes);
}

void PrinterPort::Close() {
  if (!open_) return;
  open_ = false;
  printer_.Close();
}

}  // namespace pc
