// Opening the file picker on a directory of 100,000 files: the time until the first page
// is shown, against `ls -U` of the same directory run here, and the peak memory it takes.
// Prints the figures and whether each goal is met; exits 0 unless it cannot measure.
//
//   picker_bench [entries]     (100000 when not given)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/dos_alias_table.h"
#include "picker/file_picker.h"
#include "support/temp_dir.h"
#include "support/virtual_pc.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr double kTimeGoal = 3.0;  // times `ls -U`
// A directory the picker shows whole: what it keeps whatever the directory (screens, the
// 256 names it lists) is measured on this one and taken off.
constexpr uint32_t kSmallEntries = 256;
// What grows with the directory should be the alias table and no more; building it may
// hold a little more for a moment (the keys it sorts by).
constexpr double kMemoryGoal = 1.25;  // times the alias table

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Long names of three kinds, so every one needs an alias and some are archives.
std::string NameOf(uint32_t i) {
  char buf[64];
  if (i % 5 == 0)
    std::snprintf(buf, sizeof buf, "Archive %05u of 2026.zip", i);
  else if (i % 7 == 0)
    std::snprintf(buf, sizeof buf, "photo_%06u.jpeg", i);
  else
    std::snprintf(buf, sizeof buf, "Report 2026-%05u.txt", i);
  return buf;
}

void MakeDirectory(const fs::path& dir, uint32_t count) {
  fs::create_directory(dir);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) throw std::runtime_error("cannot open " + dir.string());
  for (uint32_t i = 1; i <= count; ++i) {
    std::string name = NameOf(i);
    int fd = ::openat(dfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      ::close(dfd);
      throw std::runtime_error("cannot create " + name + " in " + dir.string());
    }
    ::close(fd);
  }
  ::close(dfd);
}

// `ls -U dir > /dev/null`, started and waited for: what listing the directory costs here.
double TimeLs(const fs::path& dir) {
  std::string prog = "ls", flag = "-U", path = dir.string();
  char* argv[] = {prog.data(), flag.data(), path.data(), nullptr};
  auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(126);
    ::execvp(argv[0], argv);
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  double ms = Ms(Clock::now() - start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("ls -U failed");
  return ms;
}

// The directory lent to a virtual PC's drive C: for one run; a rename each way, so that
// no run pays for making 100,000 files and each PC meets the directory for the first time.
class Lent {
 public:
  Lent(fs::path from, fs::path to) : from_(std::move(from)), to_(std::move(to)) {
    fs::rename(from_, to_);
  }
  ~Lent() {
    std::error_code ec;
    fs::rename(to_, from_, ec);
    if (ec) {
      std::fprintf(stderr, "cannot move %s back: %s\n", to_.c_str(), ec.message().c_str());
      std::abort();
    }
  }
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;

 private:
  fs::path from_, to_;
};

struct Opened {
  double ms = 0;
  bool waiting = false;  // stopped at the first key, as it should
  std::string total;     // the status line's count
};

// A fresh PC each time, so no alias table is cached; timed from the call until the
// picker waits for a key, which it does once the first page is drawn.
Opened OpenPicker(const fs::path& dir) {
  vpc::VirtualPc v;
  Lent lent(dir, v.root() / "many");
  bool confirmed = true;
  std::string chosen;
  Opened o;
  auto start = Clock::now();
  bool returned = v.Run([&] {
    picker::PickFiles(*v.ui, v.app->selection, picker::MarkFiles, "C:\\MANY\\", confirmed, chosen);
  });
  o.ms = Ms(Clock::now() - start);
  o.waiting = !returned;
  o.total = v.Text(21, 14, 16);
  return o;
}

// Peak resident size, in KiB, of a child that runs fn. Children start as copies of this
// process, so only the differences between two of them mean anything.
long ChildPeakKb(const std::function<void()>& fn) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    try {
      fn();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  struct rusage ru {};
  while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("a measuring child failed");
  return ru.ru_maxrss;
}

const char* Verdict(bool met) { return met ? "goal met" : "goal missed"; }

int Measure(uint32_t entries) {
  const support::TempDir root("picker-bench");
  fs::path many = root / "many", small = root / "small";

  auto made = Clock::now();
  MakeDirectory(small, kSmallEntries);
  MakeDirectory(many, entries);
  std::printf("made %u files in %s (%.0f ms)\n", entries, many.c_str(), Ms(Clock::now() - made));

  // Memory first, while this process is still small: the children inherit its pages.
  long baseKb = ChildPeakKb([] { vpc::VirtualPc v; });
  long smallKb = ChildPeakKb([&] { OpenPicker(small); });
  long manyKb = ChildPeakKb([&] { OpenPicker(many); });

  std::vector<double> ls;
  for (int i = 0; i < kRuns; ++i) ls.push_back(TimeLs(many));

  std::vector<double> opens;
  Opened first;
  for (int i = 0; i <= kRuns; ++i) {
    Opened o = OpenPicker(many);
    if (!o.waiting) throw std::runtime_error("the picker did not stop at its first page");
    if (o.total.find("256") == std::string::npos)
      throw std::runtime_error("the picker did not list 256 names: \"" + o.total + "\"");
    if (i == 0) first = o;
    else opens.push_back(o.ms);
  }

  std::vector<std::string> names;
  names.reserve(entries);
  for (uint32_t i = 1; i <= entries; ++i) names.push_back(NameOf(i));
  size_t nameBytes = 0;
  for (const std::string& n : names) nameBytes += n.size();
  pc::AliasTable table(std::move(names));
  double tableKb = static_cast<double>(table.MemoryBytes()) / 1024.0;

  double lsMs = Median(ls), openMs = Median(opens);
  double ratio = openMs / lsMs;
  std::printf("\nls -U of %u entries:          median %8.1f ms of %d runs (min %.1f, max %.1f)\n",
              entries, lsMs, kRuns, *std::min_element(ls.begin(), ls.end()),
              *std::max_element(ls.begin(), ls.end()));
  std::printf("picker to first page:         median %8.1f ms of %d runs (min %.1f, max %.1f)\n",
              openMs, kRuns, *std::min_element(opens.begin(), opens.end()),
              *std::max_element(opens.begin(), opens.end()));
  std::printf("picker, first run alone:             %8.1f ms (\"%s\")\n", first.ms,
              first.total.c_str());
  std::printf("  (the page cache is not emptied: every run, the first too, finds the\n"
              "   directory the setup just wrote in memory; a cold disk is not measured)\n");
  std::printf("ratio picker / ls -U:                %8.2f  (goal < %.0f): %s\n", ratio, kTimeGoal,
              Verdict(ratio < kTimeGoal));

  long growKb = manyKb - smallKb;
  std::printf("\npeak memory (ru_maxrss of a child):\n");
  std::printf("  virtual PC alone:                  %8ld KiB\n", baseKb);
  std::printf("  picker on %5u entries:           %8ld KiB (+%ld)\n", kSmallEntries, smallKb,
              smallKb - baseKb);
  std::printf("  picker on %5u entries:           %8ld KiB (+%ld)\n", entries, manyKb,
              manyKb - baseKb);
  std::printf("  growth with the directory:         %8ld KiB (%.1f bytes an entry)\n", growKb,
              static_cast<double>(growKb) * 1024.0 / entries);
  std::printf("  alias table of %u names:       %8.0f KiB (%.1f bytes an entry, %zu of names;\n"
              "                                                as a search by wildcard leaves it)\n",
              entries, tableKb, tableKb * 1024.0 / entries, nameBytes);
  std::printf("  growth / alias table:                %6.2f  (goal <= %.2f): %s\n",
              static_cast<double>(growKb) / tableKb, kMemoryGoal,
              Verdict(static_cast<double>(growKb) <= kMemoryGoal * tableKb));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t entries = 100000;
  if (argc > 1) entries = static_cast<uint32_t>(std::max(1000L, std::strtol(argv[1], nullptr, 10)));
  try {
    return Measure(entries);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picker_bench: cannot measure: %s\n", e.what());
    return 1;
  }
}
