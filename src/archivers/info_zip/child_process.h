#pragma once
// Runs one Info-ZIP program: posix_spawn with an argv and an environment, never a shell.
// Waits block in poll() on the child's pipes and a pidfd, so a time limit needs no timer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/held_signals.h"

namespace archivers {

struct ToolRun {
  std::string program;            // absolute path of the program file
  std::vector<std::string> argv;  // argv[0] first
  std::vector<std::string> env;   // NAME=value, the child's whole environment
  std::string workDir;            // empty: ours

  enum class Input : uint8_t { Terminal, Nothing, Feed };
  Input input = Input::Terminal;
  std::string feed;  // Input::Feed: written to the child's stdin, which is then closed

  // Capture modes take stdout and stderr together; CaptureAndShow also copies them to our
  // stdout as they come, ending with a line break. Relay takes them together too and
  // passes them on to our stdout unchanged, captured nowhere, gathered into a few large
  // writes: a program that writes each line in pieces would cost the terminal a write and
  // its reader a wake-up per piece.
  enum class Output : uint8_t { Terminal, Capture, CaptureAndShow, Relay };
  Output output = Output::Terminal;
  std::vector<std::string> hiddenLines;  // CaptureAndShow: lines beginning so are not shown

  bool detachTerminal = false;  // own session: the child cannot open /dev/tty to ask anything
  // The interrupting signals, held by a caller that has files to remove before one takes
  // effect; null: held for this run alone, and one that came ends us when it is over.
  // Either way one that comes is passed on to the child, which is then waited for.
  host::HeldSignals* signals = nullptr;
  int64_t timeLimitMs = 0;      // 0: none
  size_t outputLimit = 0;       // bytes of captured output; 0: none
  // Lines of captured output, for a program that writes a line for each of many files; a
  // line longer than kLongLine counts once for each kLongLine. 0: none.
  size_t lineLimit = 0;
  // Asked every kBoundCheckMs while the child runs; false stops it, as the time limit does.
  std::function<bool()> withinBound;
};

inline constexpr size_t kLongLine = 4096;
inline constexpr int64_t kBoundCheckMs = 10;
// How long a child that was asked to stop (SIGTERM, or a signal passed on) has before
// SIGKILL: zip removes its temporary files in that time.
inline constexpr int64_t kStopGraceMs = 2000;

struct ToolResult {
  bool started = false;
  std::string error;  // why it did not start
  int exitCode = -1;  // when it exited by itself
  int signal = 0;     // when a signal ended it
  bool timedOut = false;
  bool outputOverflow = false;  // the output or its lines passed their limit
  bool outOfBound = false;
  int interrupted = 0;  // a held signal that came, passed on to the child or before it started
  std::string output;   // Capture modes
};

ToolResult RunTool(const ToolRun& run);

// The first executable regular file of that name in an absolute directory of `pathVar`
// (relative and empty entries are skipped: they would run whatever lies in the user's
// directory). A null pathVar searches /usr/local/bin, /usr/bin and /bin.
std::optional<std::string> FindOnPath(std::string_view name, const char* pathVar);

}  // namespace archivers
