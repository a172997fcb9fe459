#pragma once
// LPT1 on a CUPS queue through libcups: the status is the queue's state, and each job is
// sent as one raw print job. Every request is bounded in time, so a scheduler that is
// missing, hung or slow makes the printer "not ready", never a hang. libcups is loaded
// the first time the queue is asked for; without it the printer is never ready.
#include <chrono>
#include <memory>
#include <string>

#include "host/cups_library.h"

#include "host/spooled_printer.h"

namespace host {

class CupsPrinter : public SpooledPrinter {
 public:
  static constexpr int kConnectMs = 500;
  static constexpr double kRequestSeconds = 1.0;
  // After an answer that took this long, the scheduler is not asked again for a while, so
  // that the program's repeated status reads cost one wait, not one each.
  static constexpr std::chrono::milliseconds kSlowAnswer{250};
  static constexpr std::chrono::milliseconds kQuietAfterSlow{2000};

  // An empty queue name stands for the user's default destination.
  explicit CupsPrinter(std::string queue, std::string library = kCupsLibraryName);
  // 90h when the destination exists, accepts jobs and is not stopped.
  uint8_t Status() override;

 private:
  void Deliver(const std::string& job) override;
  uint8_t AskStatus(const CupsLibrary& cups);
  const CupsLibrary* Cups();

  std::string queue_;
  std::string library_;
  std::unique_ptr<CupsLibrary> cups_;
  bool loadTried_ = false;
  std::chrono::steady_clock::time_point quietUntil_{};
};

}  // namespace host
