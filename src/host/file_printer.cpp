#include "host/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/bounded_write.h"

namespace host {

namespace {
// A fifo with a reader that stops reading must not hold the program.
constexpr int kWriteTimeoutMs = 5000;
}

int FilePrinter::OpenForAppend() const {
  return ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
}

uint8_t FilePrinter::Status() {
  int fd = OpenForAppend();
  if (fd < 0) return kPrinterUnreachable;
  ::close(fd);
  return pc::kPrinterReady;
}

void FilePrinter::Deliver(const std::string& job) {
  int fd = OpenForAppend();
  if (fd < 0) return;
  WriteWithin(fd, job, kWriteTimeoutMs);
  ::close(fd);
}

}  // namespace host
