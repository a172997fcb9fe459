#include "host/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/bounded_write.h"

namespace host {

namespace {
// A fifo with a reader that stops reading must not hold the program.
constexpr int kWriteTimeoutMs = 5000;
}

Fd FilePrinter::OpenForAppend() const {
  return Fd(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666));
}

uint8_t FilePrinter::Status() {
  return OpenForAppend().Valid() ? pc::kPrinterReady : kPrinterUnreachable;
}

void FilePrinter::Deliver(const std::string& job) {
  Fd file = OpenForAppend();
  // A reader that has gone makes the write fail with EPIPE; the job is then lost.
  if (file.Valid()) WriteWithin(file.get(), job, kWriteTimeoutMs);
}

}  // namespace host
