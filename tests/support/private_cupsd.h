#pragma once
// A CUPS scheduler of a test's own: cupsd on a Unix socket in a temporary directory, with
// its own configuration and a ServerBin whose one backend, "capture", writes each job to a
// file. Stopped and removed with the object.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vpc {

class PrivateCupsd {
 public:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  // Whether a scheduler can be started here at all; the reason when not.
  static bool Available(std::string& why);

  PrivateCupsd() = default;
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Starts the scheduler and waits until it answers on its socket.
  bool Start(std::string& error);
  void Stop();

  const std::filesystem::path& Socket() const { return socket_; }
  // The value of CUPS_SERVER that reaches it.
  std::string Server() const { return socket_.string(); }

  // A raw queue on the capture backend, enabled and accepting; optionally the default.
  bool AddQueue(const std::string& name, bool makeDefault, std::string& error);
  // A client tool (lpadmin, cupsdisable, lpstat ...) run against this scheduler.
  bool Tool(const std::vector<std::string>& argv, std::string& output);

  // The jobs the backend has written, oldest first.
  std::vector<std::string> CapturedJobs() const;
  // For each captured job, its title and its document format, one line each.
  std::vector<std::string> CapturedTitlesAndFormats() const;
  // Waits until at least n jobs have been captured.
  bool WaitForJobs(size_t n, std::chrono::milliseconds timeout) const;
  // The jobs the scheduler knows of in any state, as lpstat lists them.
  std::string AllJobs();

 private:
  std::vector<std::string> Captured(const char* prefix) const;
  std::optional<support::TempDir> scratch_;  // removed after Stop, with all the scheduler wrote
  std::filesystem::path dir_;
  std::filesystem::path socket_;
  std::filesystem::path jobs_;
  pid_t pid_ = -1;
};

// For a test's SetUp: starts cupsd with "capture" as its default queue. Skips the test where
// no scheduler can run here and fails it where one does not start; either way the test body
// does not run, while the rest of the SetUp does unless it checks.
void StartWithCaptureQueue(PrivateCupsd& cupsd);

}  // namespace vpc
