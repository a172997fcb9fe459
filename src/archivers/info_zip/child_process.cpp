#include "archivers/info_zip/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "archivers/info_zip/shown_lines.h"
#include "archivers/info_zip/visible_controls.h"
#include "host/child_spawn.h"
#include "host/child_wait.h"
#include "host/fd.h"
#include "host/monotonic_clock.h"
#include "host/path_files.h"
#include "host/write_all.h"

namespace archivers {
namespace {

using host::WatchedChild;
using host::ChildWait;
using host::Fd;
using host::MakePipe;
using host::MonotonicMs;
using host::SignalChild;
using host::WriteAll;  // a terminal that went away does not change the child's result

// Relayed output is passed on at most this long after its first byte came. Until then the
// pipe is not watched, so the child's writes wake nobody and cost it little more than
// writes to /dev/null; on a terminal each would cost a wake-up of the tty layer and of its
// reader. The screen behind our terminal is shown at a slower pace than this anyway.
constexpr int64_t kRelayHoldMs = 20;
// A child that writes a line per file writes well below this in the time output is held.
constexpr int kRelayPipeBytes = 1 << 20;

// The lines `text` ends, a run of kLongLine bytes without a line break counting as one;
// `open` carries the bytes of the line not yet ended from one piece to the next.
size_t CountLines(std::string_view text, size_t& open) {
  size_t n = 0;
  for (const char ch : text) {
    if (ch == '\n' || ++open == kLongLine) {
      ++n;
      open = 0;
    }
  }
  return n;
}

}  // namespace

ToolResult RunTool(const ToolRun& run) {
  ToolResult result;
  std::optional<host::HeldSignals> ownSignals;
  host::HeldSignals& held = run.signals ? *run.signals : ownSignals.emplace();
  if (held.Take() != 0) {
    result.interrupted = held.taken();
    result.error = "interrupted";
    return result;
  }
  Fd inRead, inWrite, outRead, outWrite;
  host::SpawnSpec spec;
  spec.workDir = run.workDir;
  spec.newSession = run.detachTerminal;
  // A child on our terminal stays in its foreground group, so that it may read and write
  // it and the terminal's Ctrl+C reaches it as it reaches us; any other gets a group of
  // its own, which a signal we pass on reaches whole.
  const bool onOurTerminal =
      !run.detachTerminal &&
      (run.input == ToolRun::Input::Terminal ||
       (run.output == ToolRun::Output::Terminal && (host::IsTerminal(1) || host::IsTerminal(2))));
  spec.newGroup = !onOurTerminal;
  const bool ownGroup = run.detachTerminal || spec.newGroup;

  if (run.input == ToolRun::Input::Nothing) {
    spec.stdinNull = true;
  } else if (run.input == ToolRun::Input::Feed) {
    if (!MakePipe(inRead, inWrite)) {
      result.error = std::strerror(errno);
      return result;
    }
    spec.stdinFd = inRead.get();
  }
  const bool capture = run.output != ToolRun::Output::Terminal;
  if (capture) {
    if (!MakePipe(outRead, outWrite)) {
      result.error = std::strerror(errno);
      return result;
    }
    spec.outputFd = outWrite.get();
  }
  // We ignore SIGPIPE ourselves (a child may close its stdin early); the child must not.
  // The signals we hold it gets as they were before.
  sigemptyset(&spec.defaults);
  sigaddset(&spec.defaults, SIGPIPE);
  spec.mask = &held.before();

  std::fflush(nullptr);
  std::vector<WatchedChild> runs(1);
  WatchedChild& child = runs[0];
  const int rc = host::Spawn(run.program, run.argv, run.env, spec, child.pid, child.pidFd);
  inRead.Close();
  outWrite.Close();
  if (rc != 0) {
    result.error = std::strerror(rc);
    return result;
  }
  result.started = true;
  child.ownGroup = ownGroup;
  const pid_t pid = child.pid;

  if (inWrite.Valid()) host::SetNonBlocking(inWrite.get());
  child.in = std::move(inWrite);
  child.feed = run.feed;
  ShownLines shown(run.hiddenLines);
  const bool relay = run.output == ToolRun::Output::Relay;
  if (relay) {
    host::SetNonBlocking(outRead.get());
    // Where the system allows less, a fast child only waits for us now and then.
    host::GrowPipe(outRead.get(), kRelayPipeBytes);
  }
  int64_t flushAt = -1;  // Relay: when what the pipe holds is passed on
  // On a terminal, names and comments in the child's lines must not act as controls.
  const bool onTerminal = host::IsTerminal(1);
  VisibleControls controls;
  auto show = [&](const char* data, size_t n) {
    if (!onTerminal) {
      WriteAll(1, data, n);
      return;
    }
    const std::string text = controls.Take({data, n});
    WriteAll(1, text.data(), text.size());
  };
  // Passes on all the pipe holds now, in writes as large as a pipe's whole buffer.
  auto relayNow = [&] {
    std::vector<char> buf(size_t{1} << 16);
    while (outRead.get() >= 0) {
      const ssize_t got = host::ReadSome(outRead.get(), buf.data(), buf.size());
      if (got > 0) {
        show(buf.data(), static_cast<size_t>(got));
      } else {
        if (got == 0 || errno != EAGAIN) outRead.Close();  // the child's end has gone
        break;
      }
    }
    flushAt = -1;
  };
  if (run.input == ToolRun::Input::Feed && run.feed.empty()) child.in.Close();

  size_t lines = 0, lineBytes = 0;  // captured lines, and the bytes of the one not yet ended
  int64_t drainUntil = -1;  // a grandchild could hold the output pipe open after the exit

  // SIGTERM first (or the signal that came to us): zip then removes its temporary files;
  // SIGKILL if it will not go. Without a pidfd (old kernels) the wait ends when the pipes
  // close; a time limit then only holds while the child keeps a pipe open.
  ChildWait wait(runs, kStopGraceMs);
  wait.signals = &held;
  wait.signalOverStop = true;
  wait.deadline = run.timeLimitMs > 0 ? MonotonicMs() + run.timeLimitMs : -1;
  wait.withinBound = run.withinBound;
  wait.boundCheckMs = kBoundCheckMs;
  wait.interruptedBy = [&](int sig) { result.interrupted = sig; };
  wait.timeLimitPassed = [&] { result.timedOut = true; };
  wait.outOfBound = [&] { result.outOfBound = true; };
  wait.ended = [&](size_t) {
    child.exited = true;
    // What a stopped child started must not outlive it, nor hold its output open.
    if (wait.stopping() && ownGroup) SignalChild(pid, true, SIGKILL);
  };
  wait.pollFailed = [&](int) { SignalChild(pid, ownGroup, SIGKILL); };
  wait.finished = [&] { return child.exited && outRead.get() < 0; };
  wait.nextTime = [&] {
    if (child.exited && drainUntil < 0) drainUntil = MonotonicMs() + 2000;
    int64_t at = flushAt;
    if (child.exited && (at < 0 || drainUntil < at)) at = drainUntil;
    return at;
  };
  wait.onTime = [&](int64_t now) {
    if (flushAt >= 0 && now >= flushAt) {
      relayNow();
      return true;
    }
    return false;  // the drain after the exit is over
  };
  wait.addFds = [&](std::vector<pollfd>& fds) {
    // While relayed output is held, only the pipe's end wakes us.
    if (outRead.get() >= 0)
      fds.push_back({outRead.get(), static_cast<short>(flushAt >= 0 ? 0 : POLLIN), 0});
  };
  wait.onFds = [&](const pollfd* fds) {
    if (fds[0].revents == 0) return;
    if (relay) {
      if (flushAt >= 0) relayNow();  // the pipe's end: the rest at once
      else flushAt = MonotonicMs() + kRelayHoldMs;
      return;
    }
    char buf[16384];
    const ssize_t got = host::ReadSome(outRead.get(), buf, sizeof buf);
    if (got > 0) {
      const size_t g = static_cast<size_t>(got);
      if (run.lineLimit > 0) lines += CountLines({buf, g}, lineBytes);
      if (result.outputOverflow) {
        // Drained and dropped: closing the pipe would end the child by SIGPIPE, which
        // leaves its temporary files behind.
      } else if ((run.outputLimit > 0 && result.output.size() + g > run.outputLimit) ||
                 (run.lineLimit > 0 && lines > run.lineLimit)) {
        result.outputOverflow = true;
        wait.Stop(SIGTERM);
      } else {
        result.output.append(buf, g);
        if (run.output == ToolRun::Output::CaptureAndShow) {
          const std::string text = shown.Take({buf, g});
          show(text.data(), text.size());
        }
      }
    } else if (got == 0 || errno != EAGAIN) {
      outRead.Close();
    }
  };
  wait.Run();

  if (relay) relayNow();
  // What we showed ends a line, so a message of ours that follows starts its own.
  if (run.output == ToolRun::Output::CaptureAndShow) {
    const std::string rest = shown.Finish();
    show(rest.data(), rest.size());
  }
  if (onTerminal) {
    const std::string rest = controls.Finish();
    WriteAll(1, rest.data(), rest.size());
  }
  if (wait.stopping() && ownGroup) SignalChild(pid, true, SIGKILL);
  const int status = host::WaitForExit(pid);
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::optional<std::string> FindOnPath(std::string_view name, const char* pathVar) {
  const std::string path = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;
    if (dir.back() != '/') dir.push_back('/');
    const std::string candidate = dir + std::string(name);
    if (host::IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace archivers
