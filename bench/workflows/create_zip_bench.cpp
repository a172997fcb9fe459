// Create ZIP over a directory of small files with "*" in the picker: the time from the key
// that starts the run (item 3) to the prompt that follows the closed archive, against
// `zip -q -@` fed the same names in the same directory. Both run here, one after the other,
// a few times each; the medians and their ratio are printed.
//
//   create_zip_bench [files]     (10000 when not given)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pty_terminal.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr double kRatioGoal = 1.10;
constexpr int kWaitMs = 120000;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::string> MakeFiles(const fs::path& dir, int count) {
  fs::create_directories(dir);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    std::ofstream(dir / name, std::ios::binary) << "file " << i << " of the benchmark\n";
    names.push_back(name);
  }
  return names;
}

// `zip -q -@ archive` in dir with the names on its stdin.
double TimeZip(const fs::path& dir, const fs::path& archive, const std::vector<std::string>& names) {
  const fs::path list = dir.parent_path() / "names.lst";
  {
    std::ofstream out(list, std::ios::binary);
    for (const std::string& n : names) out << n << '\n';
  }
  std::string prog = "zip", q = "-q", at = "-@", arc = archive.string();
  char* argv[] = {prog.data(), q.data(), arc.data(), at.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open(list.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0 || chdir(dir.c_str()) != 0) _exit(126);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = Seconds(Clock::now() - start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("zip failed");
  return s;
}

// One Create ZIP run of the real program: item 1 with "*", the name, then item 3 timed.
double TimeVelmore(const fs::path& root, const std::string& zipName) {
  support::PtyTerminal term;
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                                  "HOME=" + root.string(), "VELMORE_MOUSE=off"};
  std::string error;
  if (!term.Start({VELMORE_BINARY}, env, root.string(), error)) throw std::runtime_error(error);
  auto wait = [&](const char* text) {
    if (!term.WaitForText(text, kWaitMs)) throw std::runtime_error(std::string("no ") + text + "\n" + term.Dump());
  };
  auto press = [&](const std::string& keys) {
    term.Settle(300, 5000);
    term.Send(keys);
  };
  wait("PRESS Any Key To Continue");
  press("x");
  wait("Please Enter Your Choice");
  press("1");
  wait("CREATE ZIP MENU");
  press("1");
  wait("TOTAL FILES=");
  press("*");
  wait("CREATE ZIP MENU");
  press("2");
  wait("PLEASE -ENTER- ZIP NAME");
  press(zipName + "\r");
  wait(zipName.c_str());
  term.Settle(300, 5000);
  const auto start = Clock::now();
  term.Send("3");
  wait("PRESS Any Key To Continue . . .");
  const double s = Seconds(Clock::now() - start);
  term.Send(" ");
  term.Signal(SIGTERM);
  term.WaitExit(5000);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const support::TempDir tmp;
  const fs::path root = tmp.path();
  try {
    const fs::path src = root / "src";
    const std::vector<std::string> names = MakeFiles(src, count);
    // Every path is the temporary directory's src folder: the archive lands beside the files.
    std::string dos = "C:" + src.string() + "/";
    std::replace(dos.begin(), dos.end(), '/', '\\');
    std::ofstream cfg(root / "velmore.cfg", std::ios::binary);
    const std::string lines[] = {dos, dos, dos, dos, dos, "C:\\BIN\\SH", "-a", "-e", "-vd",
                                 dos + "samcom.txt", "PW"};
    for (const std::string& l : lines)
      cfg << l << "\r\n";
    cfg.close();

    std::vector<double> ours, theirs;
    for (int run = 0; run < kRuns; ++run) {
      const std::string name = "vel" + std::to_string(run) + ".zip";
      ours.push_back(TimeVelmore(root, name));
      fs::remove(src / name);
      const fs::path archive = root / ("zip" + std::to_string(run) + ".zip");
      theirs.push_back(TimeZip(src, archive, names));
      fs::remove(archive);
    }
    const double a = Median(ours), b = Median(theirs);
    std::printf("create_zip_bench: %d files\n", count);
    std::printf("  velmore Create ZIP, key to archive closed: %.3f s (median of %d)\n", a, kRuns);
    std::printf("  zip -q -@ with the same names:             %.3f s (median of %d)\n", b, kRuns);
    std::printf("  ratio %.3f, goal at most %.2f: %s\n", a / b, kRatioGoal,
                a / b <= kRatioGoal ? "met" : "NOT met");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "create_zip_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
