#pragma once
// LPT1 into a file: every job is appended to it.
#include <string>

#include "host/fd.h"
#include "host/spooled_printer.h"

namespace host {

class FilePrinter : public SpooledPrinter {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  // Ready when the file can be opened for appending (it is created if need be): a file of
  // our own, not reached through a link another user could have made.
  uint8_t Status() override;

 private:
  void Deliver(const std::string& job) override;
  Fd OpenForAppend() const;
  std::string path_;
};

}  // namespace host
