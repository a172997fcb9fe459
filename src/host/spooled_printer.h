#pragma once
// A printer that collects what LPT1 is given between open and close and hands it over
// as one piece at the close.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/host_ports.h"

namespace host {

// The status of a target that cannot be reached (no scheduler, a file or device that
// does not open), and of one that is there but will not print (a stopped queue).
inline constexpr uint8_t kPrinterUnreachable = pc::kPrinterTimeOut | pc::kPrinterIoError;
inline constexpr uint8_t kPrinterOffLine = pc::kPrinterNotBusy | pc::kPrinterIoError;

class SpooledPrinter : public pc::Printer {
 public:
  // A device left open for ever cannot take the machine's memory: beyond this the rest
  // of the job is dropped.
  static constexpr size_t kMaxJobBytes = 4u << 20;

  void Open() override {
    job_.clear();
    open_ = true;
  }
  void Write(std::string_view bytes) override {
    if (!open_) return;
    job_.append(bytes.substr(0, kMaxJobBytes - std::min(job_.size(), kMaxJobBytes)));
  }
  void Close() override {
    if (!open_) return;
    open_ = false;
    if (!job_.empty()) Deliver(job_);
    job_.clear();
  }

 protected:
  virtual void Deliver(const std::string& job) = 0;

 private:
  std::string job_;
  bool open_ = false;
};

}  // namespace host
