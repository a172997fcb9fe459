// The soak: the sanitizer build of velmore in a pseudo-terminal for a while, driven by a
// seeded random stream of keys, clicks, motion and resizes. It fails when velmore crashes
// or a sanitizer reports, when the screen stops answering, when the run does not end
// cleanly through 6 and Y, when anything outside its tree changed, when an archive it did
// not damage stops passing unzip -t, or when memory keeps growing after the first minute.
//
//   velmore_soak SEED SECONDS [DIST_DIR]
//
// DIST_DIR runs the velmore of another build, the plain one, whose peak memory is then
// judged; the sanitizer build's own is only printed.
#include <fcntl.h>
#include <unistd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "soak/input_stream.h"
#include "soak/soak_tree.h"
#include "support/pty_terminal.h"

namespace {

constexpr int kStartMs = 20000;
constexpr int kAnswerMs = 5000;
constexpr int kCheckpointMs = 20000;
constexpr int64_t kFirstMinuteMs = 60000;
constexpr const char* kMainMenu = "MAIN MENU";
constexpr const char* kEnlarge = "Please enlarge this terminal";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The peak resident size of a process so far, in KiB.
long PeakKib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Where a run could write outside its tree. Where the machine allows it, the run gets a
// mount namespace of its own: empty file systems on the temporary directories, and the home
// directory and /etc behind overlays whose upper layers lie in the new /tmp. Then the
// listing shows what this run wrote and nothing that other programs of the machine did
// meanwhile. Elsewhere the places themselves are listed.
std::vector<std::string> WritablePlaces(const std::string& dist, bool& isolated) {
  const char* home = std::getenv("HOME");
  std::vector<std::string> lowers = {"/etc"};
  if (home && home[0] == '/') lowers.emplace_back(home);
  std::vector<std::string> places = {"/tmp", "/var/tmp", "/dev/shm", dist};
  // The programs the run starts may live under a temporary directory (a build tree in /tmp).
  // Each empty file system is made beside the root first, the directories the run needs are
  // bound into it while they can still be seen, and only then is it moved over its place.
  const std::string shellDir = std::filesystem::path(VELMORE_SOAK_SHELL).parent_path().string();
  std::vector<std::string> kept = {dist, shellDir};
  // Sanitizer reports of the run's programs must land where the sanitizer build looks.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    const std::string options = asan;
    const size_t at = options.find("log_path=");
    if (at != std::string::npos) {
      const std::string path = options.substr(at + 9, options.find(':', at) - at - 9);
      kept.push_back(std::filesystem::path(path).parent_path().string());
    }
  }
  isolated =
      unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  for (const std::string place : {"/tmp", "/var/tmp", "/dev/shm"}) {
    if (!isolated) break;
    char stage[] = "/.velmore-soak-XXXXXX";
    isolated = mkdtemp(stage) != nullptr;
    if (!isolated) break;
    isolated = mount("soak", stage, "tmpfs", 0, "mode=1777") == 0;
    for (const std::string& dir : kept) {
      if (!isolated || !dir.starts_with(place + "/")) continue;
      const std::string inside = stage + dir.substr(place.size());
      std::error_code ec;
      std::filesystem::create_directories(inside, ec);
      isolated = !ec && mount(dir.c_str(), inside.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    isolated = isolated && mount(stage, place.c_str(), nullptr, MS_MOVE, nullptr) == 0;
    umount2(stage, MNT_DETACH);  // left there only when the move failed
    rmdir(stage);
  }
  for (size_t i = 0; isolated && i < lowers.size(); ++i) {
    const std::string store = "/tmp/.velmore-soak-overlay-" + std::to_string(i);
    const std::string options =
        "lowerdir=" + lowers[i] + ",upperdir=" + store + "/upper,workdir=" + store + "/work";
    isolated = mkdir(store.c_str(), 0700) == 0 && mkdir((store + "/upper").c_str(), 0755) == 0 &&
               mkdir((store + "/work").c_str(), 0700) == 0 &&
               mount("soak", lowers[i].c_str(), "overlay", 0, options.c_str()) == 0;
  }
  if (!isolated) places.insert(places.end(), lowers.begin(), lowers.end());
  return places;
}

// The title of the framed window on the screen ("THE UNZIPPER MENU"), or the first line of
// text when there is none: what the soak counts as a screen it reached.
std::string ScreenName(const support::PtyTerminal& term) {
  for (int row = 0; row < term.Rows(); ++row) {
    const std::string text = term.RowText(row);
    const size_t at = text.find("\u2550");  // a double rule, as frame tops have
    if (at == std::string::npos) continue;
    std::string name;
    for (char c : text.substr(at))
      if (std::isalnum(static_cast<unsigned char>(c)) || (c == ' ' && !name.empty())) name += c;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.size() >= 4) return name;
  }
  return {};
}

struct Run {
  uint64_t seed;
  support::PtyTerminal* term;
  int failures = 0;
  std::set<std::string> screens;

  void Fail(const std::string& what) {
    ++failures;
    std::fprintf(stderr, "soak seed %llu: %s\n", static_cast<unsigned long long>(seed),
                 what.c_str());
  }
  void FailWithScreen(const std::string& what) { Fail(what + "\n" + term->Dump()); }

  // The end of what velmore wrote, control bytes shown as \xNN.
  std::string LastBytes() const {
    const std::string& out = term->Output();
    std::string shown;
    for (unsigned char c : out.substr(out.size() > 400 ? out.size() - 400 : 0)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, c < 0x20 || c >= 0x7f ? "\\x%02x" : "%c", c);
      shown += hex;
    }
    return shown;
  }

  soak::ScreenHints Hints() const {
    soak::ScreenHints h;
    h.smallTerminal = term->Cols() < 80 || term->Rows() < 25;
    h.quitPrompt = term->ScreenContains("QUIT Program");
    h.yesNo = !h.quitPrompt && term->ScreenContains("(Y/N)");
    h.mainMenu = term->ScreenContains(kMainMenu);
    return h;
  }

  // The screen must answer: a terminal too small brings the request to enlarge it, and
  // the right size brings the PC screen back.
  bool Probe() {
    term->Resize(70, 20);
    if (!term->WaitForText(kEnlarge, kAnswerMs)) {
      FailWithScreen("no answer to a resize within 5 s");
      return false;
    }
    term->Resize(80, 25);
    if (!term->WaitUntil([&] { return !term->ScreenContains(kEnlarge); }, kAnswerMs)) {
      FailWithScreen("the PC screen did not come back within 5 s");
      return false;
    }
    return true;
  }

  bool Start(const std::string& velmore, const soak::Tree& tree) {
    std::string error;
    if (!term->Start({velmore}, soak::VelmoreEnvironment(tree), tree.drive, error)) {
      Fail("velmore did not start: " + error);
      return false;
    }
    return true;
  }

  // An end the stream did not ask for must still be a clean one.
  void CheckEnded(int status) {
    // Everything velmore wrote before it ended, its last bytes included.
    while (term->Pump(100)) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      FailWithScreen("velmore ended with wait status " + std::to_string(status));
    if (!support::SameModes(term->ModesBefore(), term->Modes()))
      Fail("terminal modes not restored:\n" + support::DescribeModes(term->ModesBefore()) + "\n" +
           support::DescribeModes(term->Modes()));
    const support::ScreenModes m = term->Screen();
    if (m.altScreen) Fail("the alternate screen is still on");
    if (m.mouse != 0) Fail("mouse reporting is still on (mode " + std::to_string(m.mouse) + ")");
    // libvterm brings back the cursor's visibility with the cursor saved on entering the
    // alternate screen, which xterm does not; what counts is the last word velmore said.
    const std::string& out = term->Output();
    const size_t hidden = out.rfind("\x1b[?25l"), shown = out.rfind("\x1b[?25h");
    if (hidden != std::string::npos && (shown == std::string::npos || shown < hidden))
      Fail("the cursor is still hidden; velmore's last bytes: " + LastBytes());
  }

  // Back to the main menu from wherever the stream left it, then 6 and Y.
  // Back to the main menu from wherever the stream left it: a menu's QUIT item leaves it,
  // Esc leaves velmore's other screens, N answers its questions and a child's (unzip asks
  // before it replaces a file), and Ctrl+C ends a child that reads a line.
  bool BackToMainMenu() {
    if (term->Cols() != 80 || term->Rows() != 25) term->Resize(80, 25);
    static constexpr const char* kWayBack[] = {"\x1b", "\x1b", "n", "\x1b", "N\r", "\x03"};
    const int64_t end = NowMs() + 60000;
    for (size_t i = 0; !term->ScreenContains(kMainMenu) && NowMs() < end && term->Running(); ++i) {
      std::string key = kWayBack[i % std::size(kWayBack)];
      for (char d = '1'; d <= '9'; ++d)
        if (term->ScreenContains(std::string{d} + ". QUIT")) key = std::string{d};
      if (term->ScreenContains("QUIT Program")) key = "n";
      term->Send(key);
      // A quiet spell is not enough on a loaded machine: a key judged by a screen not yet
      // redrawn would open a menu again ("3" for a QUIT that was already taken).
      if (!term->WaitForInputWait(3000)) term->Settle(150, 1000);
    }
    return term->ScreenContains(kMainMenu);
  }

  // Every screen of the main menu once, with its help, before the random stream starts:
  // the peak memory after the first minute then holds what each screen needs, and growth
  // after it is growth.
  void Tour() {
    term->Send("x");  // past the title screen
    term->WaitForText(kMainMenu, kStartMs);
    for (const char* key : {"1", "2", "3", "4", "5", "\x1b[15~", "\x1b[21~"}) {
      term->Settle(200, 2000);
      term->Send(key);
      term->Settle(300, 3000);
      term->Send("\x1b[21~");  // its help
      term->Settle(300, 3000);
      if (!BackToMainMenu()) return;
    }
  }

  void Quit() {
    BackToMainMenu();
    if (!term->WaitForInputWait(3000)) term->Settle(300, 2000);
    term->Send("6");
    if (!term->WaitForText("QUIT Program", kAnswerMs)) {
      FailWithScreen("6 on the main menu did not ask to quit");
      return;
    }
    term->Settle(400, 3000);  // the prompt's alert empties the key queue first
    term->Send("y");
    const std::optional<int> status = term->WaitExit(kStartMs);
    if (!status) {
      FailWithScreen("velmore did not end after 6 and Y");
      return;
    }
    CheckEnded(*status);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: velmore_soak SEED SECONDS [DIST_DIR]\n");
    return 2;
  }
  const uint64_t seed = std::strtoull(argv[1], nullptr, 10);
  const int64_t runMs = std::strtoll(argv[2], nullptr, 10) * 1000;
  const std::string dist = argc == 4 ? argv[3] : VELMORE_DIST_DIR;
  const bool judgeMemory = argc == 4;
  bool isolated = false;
  const std::vector<std::string> places = WritablePlaces(dist, isolated);
  std::printf("soak seed %llu for %lld s%s\n", static_cast<unsigned long long>(seed),
              static_cast<long long>(runMs / 1000),
              isolated ? ", writable places private to the run" : "");

  soak::Tree tree;
  std::string error;
  if (!soak::MakeTree(VELMORE_SOAK_SHELL, tree, error)) {
    std::fprintf(stderr, "soak: %s\n", error.c_str());
    return 1;
  }
  const std::string velmore = dist + "/velmore";
  const soak::Listing before = soak::ListPlaces(tree, places);

  soak::InputStream stream(seed);
  auto term = std::make_unique<support::PtyTerminal>();
  Run run{seed, term.get(), 0, {}};
  int64_t started = NowMs(), nextCheckpoint = started + kCheckpointMs;
  long firstMinutePeak = -1, peak = -1;
  int actions = 0, restarts = 0;
  if (run.Start(velmore, tree) && term->WaitForText("PRESS Any Key To Continue", kStartMs)) {
    run.Tour();
    while (run.failures == 0 && NowMs() - started < runMs) {
      if (!term->Running()) {
        // The stream found a way out; it must have been a clean one. Start again.
        run.CheckEnded(*term->WaitExit(0));
        term = std::make_unique<support::PtyTerminal>();
        run.term = term.get();
        firstMinutePeak = -1;
        started = std::min(started, NowMs());
        ++restarts;
        if (!run.Start(velmore, tree)) break;
        term->WaitForText("PRESS Any Key To Continue", kStartMs);
        continue;
      }
      const soak::Action a = stream.Next(run.Hints());
      if (a.kind == soak::Action::Kind::Resize)
        term->Resize(a.cols, a.rows);
      else
        term->Send(a.bytes);
      ++actions;
      term->Pump(a.pauseMs);
      if (std::string name = ScreenName(*term); !name.empty()) run.screens.insert(name);
      if (NowMs() >= nextCheckpoint && term->Running()) {
        nextCheckpoint = NowMs() + kCheckpointMs;
        if (!run.Probe()) break;
        peak = PeakKib(term->Pid());
        if (firstMinutePeak < 0 && NowMs() - started >= kFirstMinuteMs) firstMinutePeak = peak;
      }
    }
    if (run.failures == 0 && term->Running()) {
      peak = PeakKib(term->Pid());
      run.Quit();
    }
  } else if (run.failures == 0) {
    run.FailWithScreen("no title screen");
  }

  // The sanitizers' allocator grows by itself as a run goes on (redzones, fake stacks, its
  // free lists), so only the memory of a plain build's velmore is judged; the sanitizer
  // build's figures are printed.
  if (firstMinutePeak > 0 && peak > firstMinutePeak * 11 / 10) {
    const std::string grew = "peak memory grew from " + std::to_string(firstMinutePeak) +
                             " KiB after the first minute to " + std::to_string(peak) + " KiB";
    if (judgeMemory)
      run.Fail(grew);
    else
      std::printf("soak seed %llu: note: %s (sanitizer build, not judged)\n",
                  static_cast<unsigned long long>(seed), grew.c_str());
  }
  for (const std::string& d : soak::Differences(before, soak::ListPlaces(tree, places)))
    run.Fail("outside the tree: " + d);
  for (const std::string& a : soak::FailingArchives(tree))
    run.Fail("archive no longer tests good: " + a);

  std::printf(
      "soak seed %llu: %d actions, %d restarts, peak %ld KiB after the first minute, %ld KiB at "
      "the end\n",
      static_cast<unsigned long long>(seed), actions, restarts, firstMinutePeak, peak);
  std::string reached;
  for (const std::string& name : run.screens) reached += (reached.empty() ? "" : ", ") + name;
  std::printf("soak seed %llu reached %zu framed screens: %s\n",
              static_cast<unsigned long long>(seed), run.screens.size(), reached.c_str());
  if (run.failures == 0)
    soak::RemoveTree(tree);
  else
    std::fprintf(stderr,
                 "soak seed %llu failed; replay: velmore_soak %llu %lld (tree kept in %s)\n",
                 static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed),
                 static_cast<long long>(runMs / 1000), tree.root.c_str());
  return run.failures == 0 ? 0 : 1;
}
