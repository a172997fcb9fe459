// Stamping a comment into a 1 GiB archive, beside what the same job costs done other ways:
// cp of the file, the floor of any crash-safe rewrite (copy, fsync, rename, fsync of the
// directory), and zip -z with the same comment on stdin. Then the peak memory of a process
// that stamps, at 64 MiB and at 1 GiB, against one that only starts.
// Usage: comment_bench [directory]   (default: a scratch directory under /tmp)
// The figures come from the file system of that directory: a disk, not a memory file system.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "comments/stamp_archive.h"
#include "host/posix_files.h"
#include "pc/dos.h"
#include "support/temp_dir.h"
#include "support/virtual_children.h"
#include "support/virtual_host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int Run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& input = {}) {
  int in[2];
  if (::pipe(in) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  if (rc == 0 && !input.empty() && ::write(in[1], input.data(), input.size()) < 0) { /* gone */
  }
  ::close(in[1]);
  int status = 0;
  if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// An archive of about `bytes`, one stored entry, made by zip.
bool MakeArchive(const fs::path& dir, const std::string& name, uint64_t bytes) {
  fs::path src = dir / "src";
  fs::create_directories(src);
  {
    std::ofstream data(src / "data.bin", std::ios::binary);
    std::string chunk(1 << 20, '\0');
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(0x60 + i % 150);
    for (uint64_t done = 0; done < bytes; done += chunk.size()) data << chunk;
  }
  bool ok = Run({"zip", "-q0", (dir / name).string(), "data.bin"}, src.string()) == 0;
  fs::remove_all(src);
  return ok;
}

// The floor: the whole file copied in the kernel, made durable, renamed, directory durable.
bool SafeCopy(const fs::path& from, const fs::path& temp, const fs::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  for (ssize_t n = 1; ok && n > 0;) {
    n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    ok = n >= 0;
  }
  ok = ok && ::fsync(out) == 0;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  ok = ok && ::rename(temp.c_str(), to.c_str()) == 0;
  int d = ::open(to.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ok = ok && d >= 0 && ::fsync(d) == 0;
  if (d >= 0) ::close(d);
  return ok;
}

// A process that starts the program's machine over dir and, unless name is empty, stamps
// that archive; its peak resident memory in KiB and the stamp's time in seconds.
struct StampRun {
  bool ok = false;
  long peakKib = 0;
  double seconds = 0;
};

// The stamping process itself: prints the stamp's time in seconds.
int StampHere(const fs::path& dir, const std::string& name, const std::string& comment) {
  vpc::VirtualHost host;
  vpc::VirtualChildren children;
  host::PosixFiles files;
  pc::DriveTable drives;
  drives.roots[2] = dir.string();
  pc::Dos dos(files, drives);
  if (dos.StartAt(dir.string()) != pc::DosError::None) return 2;
  pc::Pc machine(host, host, host, dos, children);
  ui::Ui ui(machine);
  app::App app(ui, app::MachineDefaults{"X", {}});
  app.defaults[app::ZipupTargetPath] = "C:\\";
  app.defaults[app::PkzipPath] = "C:\\";
  comments::StampComment c;
  std::copy(comment.begin(), comment.end(), c.Text.begin());
  c.Length = static_cast<int16_t>(comment.size());
  c.LengthLow = static_cast<uint8_t>(comment.size() % 256);
  c.LengthHigh = static_cast<uint8_t>(comment.size() / 256);
  Clock::time_point t0 = Clock::now();
  if (!name.empty()) {
    try {
      comments::StampArchive(app, name, c, true);
    } catch (const vpc::ScriptExhausted&) {
      return 3;  // it failed and waited for a key
    }
  }
  std::printf("%.6f\n", Seconds(Clock::now() - t0));
  return 0;
}

// This program run again as a process that starts the machine over dir and, unless name is
// empty, stamps that archive: its time and its peak resident memory.
StampRun StampInChild(const fs::path& dir, const std::string& name, const std::string& comment) {
  StampRun r;
  int out[2];
  if (::pipe(out) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::string self = "/proc/self/exe", flag = "--stamp", d = dir.string(), n = name, c = comment;
  char* argv[] = {self.data(), flag.data(), d.data(), n.data(), c.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  std::string text;
  char buf[64];
  for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(got));
  ::close(out[0]);
  int status = 0;
  struct rusage use {};
  if (rc == 0 && ::wait4(pid, &status, 0, &use) == pid && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0 && !text.empty()) {
    r.ok = true;
    r.seconds = std::atof(text.c_str());
    r.peakKib = use.ru_maxrss;
  }
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--stamp") return StampHere(argv[2], argv[3], argv[4]);
  fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const support::TempDir scratch("comment-bench", base.string());
  fs::path dir = scratch.path();

  const uint64_t big = uint64_t{1} << 30, small = uint64_t{64} << 20;
  if (!MakeArchive(dir, "BIG.ZIP", big) || !MakeArchive(dir, "SMALL.ZIP", small)) {
    std::fprintf(stderr, "cannot make the archives with zip\n");
    return 1;
  }
  const fs::path archive = dir / "BIG.ZIP";
  std::printf("archive: %.1f MiB in %s\n", static_cast<double>(fs::file_size(archive)) / (1 << 20),
              dir.c_str());

  std::vector<double> cp, floor, stamp, zipz, zipzSynced;
  for (int round = 0; round < kRounds; ++round) {
    const std::string comment = "Round " + std::to_string(round) + " of the stamping benchmark.\r\n";
    Clock::time_point t = Clock::now();
    if (Run({"cp", archive.string(), (dir / "COPY.ZIP").string()}, dir.string()) != 0) return 1;
    cp.push_back(Seconds(Clock::now() - t));
    fs::remove(dir / "COPY.ZIP");

    t = Clock::now();
    if (!SafeCopy(archive, dir / "floor.tmp", dir / "FLOOR.ZIP")) return 1;
    floor.push_back(Seconds(Clock::now() - t));
    fs::remove(dir / "FLOOR.ZIP");

    StampRun s = StampInChild(dir, "BIG.ZIP", comment);
    if (!s.ok) {
      std::fprintf(stderr, "the stamp failed\n");
      return 1;
    }
    stamp.push_back(s.seconds);

    t = Clock::now();
    if (Run({"zip", "-qz", archive.string()}, dir.string(), comment) != 0) return 1;
    zipz.push_back(Seconds(Clock::now() - t));
    // zip makes nothing durable: what the same result costs once it is on the disk.
    int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) return 1;
    ::close(fd);
    zipzSynced.push_back(Seconds(Clock::now() - t));
  }
  double f = Median(floor), st = Median(stamp), z = Median(zipz);
  std::printf("median of %d, seconds: cp %.3f, crash-safe floor %.3f, stamp %.3f, zip -z %.3f\n",
              kRounds, Median(cp), f, st, z);
  std::printf("zip -z and then fsync of the archive %.3f\n", Median(zipzSynced));
  std::printf("stamp / floor = %.2f (goal <= 1.2: %s); stamp / zip -z = %.2f (goal < 1: %s)\n",
              st / f, st <= 1.2 * f ? "met" : "MISSED", st / z, st < z ? "met" : "MISSED");

  StampRun idle = StampInChild(dir, "", "");
  StampRun at64 = StampInChild(dir, "SMALL.ZIP", "memory");
  StampRun at1g = StampInChild(dir, "BIG.ZIP", "memory");
  if (!idle.ok || !at64.ok || !at1g.ok) {
    std::fprintf(stderr, "cannot measure memory\n");
    return 1;
  }
  long over = std::max(at64.peakKib, at1g.peakKib) - idle.peakKib;
  std::printf("peak memory, KiB: idle %ld, stamp of 64 MiB %ld, of 1 GiB %ld; %ld above idle "
              "(goal <= 4096: %s; same at both sizes: %s)\n",
              idle.peakKib, at64.peakKib, at1g.peakKib, over, over <= 4096 ? "met" : "MISSED",
              at64.peakKib == at1g.peakKib ? "yes" : "no");
  return 0;
}
