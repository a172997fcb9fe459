// Every core on one large file and on an archive of many entries, from one run each:
//   - pkzip making a new archive of one 1 GiB file (half noise, half text) on 8 cores,
//     against one `zip` of the same file: the time, the size against zip -6's, and the
//     archive checked by `unzip -t` and Python's zipfile;
//   - pkunzip -t and pkunzip -d of an archive of 12,000 source-like files in 600
//     directories on 8 cores and (under taskset) on 2, against one `unzip` of it, the
//     screens compared and the trees (diff -r, types, modes, sizes, times, links).
// Prints the times and ratios against the goals; exits 0 unless it cannot measure.
//
//   every_core_bench [large-file MiB]     (1024 when not given)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/timed_run.h"

namespace {

namespace fs = std::filesystem;
using bench::Next;

constexpr double kCreateGoal = 0.2;  // times one zip, on 8 cores
constexpr double kSizeGoal = 0.01;   // of zip -6's size, either way
constexpr double kTestGoal8 = 0.3;   // times one unzip, on 8 cores
constexpr double kTestGoal2 = 0.65;  // and on 2, for extraction alike

// Lines of C-like text from a vocabulary of 5,000 words.
std::string Source(size_t n, uint32_t seed) {
  static std::vector<std::string> words = [] {
    std::vector<std::string> w(5000);
    uint32_t x = 2463534242u;
    for (std::string& s : w) {
      const size_t len = 2 + Next(x) % 9;
      for (size_t i = 0; i < len; ++i) s.push_back(static_cast<char>('a' + Next(x) % 26));
    }
    return w;
  }();
  static const char* const kPunct[] = {" ",   " ",  "(",  ") ",     "; ",
                                       " = ", ", ", "->", " {\n  ", "}\n"};
  std::string out;
  out.reserve(n + 32);
  uint32_t x = seed * 2654435761u + 7;
  while (out.size() < n) {
    out += words[Next(x) % words.size()];
    out += kPunct[Next(x) % 10];
    if (Next(x) % 9 == 0) out += "\n";
  }
  out.resize(n);
  return out;
}

std::string Noise(size_t n, uint32_t seed) {
  std::string out(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) c = static_cast<char>(Next(x) & 0xFF);
  return out;
}

struct Ran {
  double ms = 0;
  int code = -1;
  std::string output;
};

// Runs `argv` in `cwd` with nothing on stdin, its stdout and stderr into a file (outside
// the trees it may list) that is read back; extraEnv is added to ours.
Ran Run(const std::vector<std::string>& argv, const fs::path& cwd,
        const std::vector<std::string>& extraEnv = {}) {
  const fs::path out =
      fs::temp_directory_path() / ("velmore-every-core-output-" + std::to_string(::getpid()));
  const bench::TimedRun run = bench::RunTimed(argv, cwd, {extraEnv, {}, out});
  Ran r;
  r.ms = run.ms;
  r.code = run.code;
  r.output = support::ReadFile(out);
  fs::remove(out);
  return r;
}

void Check(const Ran& r, const char* what) {
  if (r.code != 0) throw std::runtime_error(std::string(what) + " failed:\n" + r.output);
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "missed"; }

void LargeFile(const fs::path& root, const std::string& pkzip, size_t mib) {
  const fs::path dir = root / "large";
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "big.bin", std::ios::binary);
    const size_t half = mib / 2;
    for (size_t i = 0; i < half; ++i) f << Noise(1u << 20, static_cast<uint32_t>(i));
    for (size_t i = half; i < mib; ++i) f << Source(1u << 20, static_cast<uint32_t>(i));
    if (!f) throw std::runtime_error("cannot write the large file");
  }
  std::printf("\none file of %zu MiB, half noise, half text\n", mib);
  Run({"cat", "big.bin"}, dir);  // into the page cache, for both alike
  const Ran zip = Run({"zip", "-q", "one.zip", "big.bin"}, dir);
  Check(zip, "zip");
  const Ran ours =
      Run({pkzip, bench::DosPath(dir / "NEW.ZIP"), "big.bin"}, dir, {"VELMORE_ZIP_CORES=8"});
  Check(ours, "pkzip");
  const double ratio = ours.ms / zip.ms;
  const double zipSize = static_cast<double>(fs::file_size(dir / "one.zip"));
  const double size = static_cast<double>(fs::file_size(dir / "NEW.ZIP")) / zipSize - 1;
  std::printf("  one zip:           %8.0f ms  %12.0f bytes\n", zip.ms, zipSize);
  std::printf("  pkzip on 8 cores:  %8.0f ms  %12ju bytes   %5.3f x one zip (goal %.2f: %s)\n",
              ours.ms, static_cast<uintmax_t>(fs::file_size(dir / "NEW.ZIP")), ratio, kCreateGoal,
              Verdict(ratio, kCreateGoal));
  std::printf("  size against zip -6: %+.4f %% (goal within %.0f %%: %s)\n", size * 100,
              kSizeGoal * 100, size <= kSizeGoal && size >= -kSizeGoal ? "met" : "missed");
  const Ran tested = Run({"unzip", "-tqq", "NEW.ZIP"}, dir);
  const Ran python = Run(
      {"python3", "-c", "import sys,zipfile; sys.exit(zipfile.ZipFile('NEW.ZIP').testzip())"}, dir);
  std::printf("  unzip -t: %s; Python's zipfile: %s\n", tested.code == 0 ? "passes" : "FAILS",
              python.code == 0 ? "passes" : "FAILS");
  fs::remove_all(dir);
}

void ManyEntries(const fs::path& root, const std::string& pkunzip) {
  const fs::path dir = root / "many";
  const fs::path tree = dir / "tree";
  size_t files = 0;
  for (int d = 0; d < 600; ++d) {
    const fs::path sub = tree / ("pkg" + std::to_string(d / 30)) / ("mod" + std::to_string(d));
    fs::create_directories(sub);
    for (int f = 0; f < 20; ++f, ++files) {
      std::ofstream out(sub / ("file" + std::to_string(f) + ".c"), std::ios::binary);
      out << Source(2000 + (files * 7919) % 40000, static_cast<uint32_t>(files));
    }
  }
  Check(Run({"zip", "-qr", "MANY.ZIP", "tree"}, dir), "zip -r");
  std::printf("\nan archive of %zu source files in 600 directories, %ju bytes\n", files,
              static_cast<uintmax_t>(fs::file_size(dir / "MANY.ZIP")));
  const struct {
    const char* cpus;
    size_t cores;
    double goal;
  } runs[] = {{"0-7", 8, kTestGoal8}, {"0-1", 2, kTestGoal2}};
  const size_t machine = std::thread::hardware_concurrency();

  const Ran one = Run({pkunzip, "-t", "MANY.ZIP"}, dir, {"VELMORE_ZIP_CORES=1"});
  Check(one, "pkunzip -t, one unzip");
  const Ran bare = Run({"unzip", "-t", "MANY.ZIP"}, dir);
  std::printf("  one unzip -t:                  %7.0f ms\n", bare.ms);
  std::printf("  pkunzip -t with one unzip:     %7.0f ms\n", one.ms);
  for (const auto& r : runs) {
    if (machine < r.cores) continue;
    const Ran grouped = Run({"taskset", "-c", r.cpus, pkunzip, "-t", "MANY.ZIP"}, dir,
                            {"VELMORE_ZIP_CORES=" + std::to_string(r.cores)});
    Check(grouped, "pkunzip -t in groups");
    const double ratio = grouped.ms / bare.ms;
    std::printf(
        "  pkunzip -t on %zu cores:         %7.0f ms   %5.3f x one unzip (goal %.2f: %s); "
        "screen %s one run's\n",
        r.cores, grouped.ms, ratio, r.goal, Verdict(ratio, r.goal),
        grouped.output == one.output ? "the same as" : "DIFFERENT from");
  }

  // Extraction: the tree one pkunzip run with one unzip makes, and each grouped one's.
  auto listing = [&](const std::string& into) {
    return Run({"sh", "-c", "find . -mindepth 1 -printf '%p %y %m %s %T@ %l\\n' | sort"},
               dir / into)
        .output;
  };
  const Ran bareX = Run({"unzip", "-qq", "MANY.ZIP", "-d", "BARE"}, dir);
  Check(bareX, "unzip");
  const Ran oneX = Run({pkunzip, "-d", "MANY.ZIP", "ONE"}, dir, {"VELMORE_ZIP_CORES=1"});
  Check(oneX, "pkunzip -d, one unzip");
  const std::string oneTree = listing("ONE");
  std::printf("  one unzip (extract):           %7.0f ms\n", bareX.ms);
  std::printf("  pkunzip -d with one unzip:     %7.0f ms\n", oneX.ms);
  for (const auto& r : runs) {
    if (machine < r.cores) continue;
    const std::string into = "X" + std::to_string(r.cores);
    const Ran grouped = Run({"taskset", "-c", r.cpus, pkunzip, "-d", "MANY.ZIP", into}, dir,
                            {"VELMORE_ZIP_CORES=" + std::to_string(r.cores)});
    Check(grouped, "pkunzip -d in groups");
    const bool sameTree =
        listing(into) == oneTree && Run({"diff", "-r", "ONE", into}, dir).code == 0;
    const double ratio = grouped.ms / bareX.ms;
    std::printf(
        "  pkunzip -d on %zu cores:         %7.0f ms   %5.3f x one unzip (goal %.2f: %s); "
        "screen %s, tree %s one run's\n",
        r.cores, grouped.ms, ratio, r.goal, Verdict(ratio, r.goal),
        grouped.output == oneX.output ? "the same as" : "DIFFERENT from",
        sameTree ? "the same as" : "DIFFERENT from");
  }
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const size_t mib = argc > 1 ? static_cast<size_t>(std::max(2, std::atoi(argv[1]))) : 1024;
    const std::string dist = VELMORE_DIST_DIR;
    const support::TempDir scratch("every-core-bench", "/tmp");
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("cores: %u; load average at the start %.1f; one run of each, page cache warm\n",
                std::thread::hardware_concurrency(), load[0]);
    LargeFile(scratch.path(), dist + "/pkzip.exe", mib);
    ManyEntries(scratch.path(), dist + "/pkunzip.exe");
    ::getloadavg(load, 3);
    std::printf("\nload average at the end %.1f\n", load[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "every_core_bench: cannot measure: %s\n", e.what());
    return 1;
  }
  return 0;
}
