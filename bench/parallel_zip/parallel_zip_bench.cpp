// pkzip creating a new archive in parts against one zip run: 400 files of 250 KB of text,
// and 10,000 small files. Each set is zipped by pkzip with one zip (VELMORE_ZIP_CORES=1),
// by pkzip on 2, 4 and 8 cores and on all of them, and by a bare `zip -@` for reference.
// Prints the median times, the ratios to the one run, the cores, and the peak memory of
// the largest process of each run; exits 0 unless it cannot measure.
//
//   parallel_zip_bench [runs]     (3 when not given)
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/timed_run.h"

namespace {

namespace fs = std::filesystem;
using bench::Next;

struct Goal {
  size_t cores;
  double ratio;  // at most, times the one run
};
constexpr Goal kGoals[] = {{2, 0.6}, {8, 0.25}};

// Words of 2 to 9 letters, drawn from a vocabulary of 5,000, in lines of about 70: text
// that deflates about as well, and as fast, as prose.
class Prose {
 public:
  Prose() {
    uint32_t x = 2463534242u;
    for (std::string& w : words_) {
      const size_t len = 2 + Next(x) % 8;
      for (size_t i = 0; i < len; ++i) w.push_back(static_cast<char>('a' + Next(x) % 26));
    }
  }
  std::string Make(size_t n, uint32_t seed) const {
    std::string out;
    out.reserve(n + 16);
    uint32_t x = seed * 2654435761u + 7;
    size_t line = 0;
    while (out.size() < n) {
      const std::string& w = words_[Next(x) % words_.size()];
      out += w;
      line += w.size() + 1;
      out.push_back(line > 70 ? '\n' : ' ');
      if (line > 70) line = 0;
    }
    out.resize(n);
    return out;
  }

 private:
  std::vector<std::string> words_ = std::vector<std::string>(5000);
};

void Write(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

struct Measured {
  double ms = 0;
  long peakKb = 0;  // ru_maxrss: the largest of the process and the children it waited for
};

// Runs `argv` in `cwd` with stdin from `input` (or /dev/null) and stdout and stderr to
// /dev/null; extraEnv is added to ours.
Measured Run(const std::vector<std::string>& argv, const fs::path& cwd,
             const std::vector<std::string>& extraEnv, const fs::path& input = {}) {
  const bench::TimedRun run = bench::RunTimed(argv, cwd, {extraEnv, input, {}});
  if (run.code != 0) throw std::runtime_error(argv[0] + " failed");
  return {run.ms, run.peakKb};
}

Measured Median(std::vector<Measured> v) {
  std::sort(v.begin(), v.end(), [](const Measured& a, const Measured& b) { return a.ms < b.ms; });
  return v[v.size() / 2];
}

struct Set {
  const char* what;
  size_t files;
  size_t bytes;
};

void Bench(const Set& set, const fs::path& root, const std::string& pkzip, int runs) {
  const Prose prose;
  const fs::path dir = root / "files";
  const fs::path zips = root / "zips";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directories(zips);
  std::string names;
  for (size_t i = 0; i < set.files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05zu.txt", i);
    Write(dir / name, prose.Make(set.bytes, static_cast<uint32_t>(i)));
    names += std::string(name) + "\n";
  }
  Write(root / "names", names);

  const fs::path target = zips / "OUT.ZIP";
  const std::string dosTarget = bench::DosPath(target);
  auto pkzipOn = [&](size_t cores) {
    fs::remove(target);
    std::vector<std::string> env;
    if (cores > 0) env.push_back("VELMORE_ZIP_CORES=" + std::to_string(cores));
    return Run({pkzip, dosTarget, "*.*"}, dir, env);
  };
  pkzipOn(1);  // the page cache holds the files from here on, for every run alike

  const size_t machine = std::max(1u, std::thread::hardware_concurrency());
  std::vector<size_t> caps = {1};
  for (size_t c : {2u, 4u, 8u}) {
    if (c < machine) caps.push_back(c);
  }
  caps.push_back(machine);

  std::printf("\n%s: %zu files of %zu bytes\n", set.what, set.files, set.bytes);
  std::vector<Measured> bare;
  for (int r = 0; r < runs; ++r) {
    fs::remove(target);
    bare.push_back(Run({"zip", "-nw", target.string(), "-@"}, dir, {}, root / "names"));
  }
  const Measured zipAlone = Median(bare);
  std::printf("  bare zip -@, one run:         median %8.1f ms   peak %7ld KiB\n", zipAlone.ms,
              zipAlone.peakKb);
  double one = 0;
  for (size_t cores : caps) {
    std::vector<Measured> times;
    for (int r = 0; r < runs; ++r) times.push_back(pkzipOn(cores));
    const Measured m = Median(times);
    if (cores == 1) one = m.ms;
    std::printf("  pkzip on %2zu core%s           median %8.1f ms   peak %7ld KiB   %5.2f x one run\n",
                cores, cores == 1 ? ": " : "s:", m.ms, m.peakKb, m.ms / one);
    for (const Goal& g : kGoals) {
      if (g.cores == cores) {
        std::printf("    goal at most %.2f x on %zu cores: %s\n", g.ratio, g.cores,
                    m.ms / one <= g.ratio ? "met" : "missed");
      }
    }
  }
  fs::remove_all(dir);
  fs::remove_all(zips);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string pkzip = std::string(VELMORE_DIST_DIR) + "/pkzip.exe";
    // Removed however the run ends.
    const support::TempDir scratch("parallel-bench", "/tmp");
    const fs::path root = scratch.path();
    double load[3] = {0, 0, 0};
    ::getloadavg(load, 3);
    std::printf("cores: %u (std::thread::hardware_concurrency); load average at the start %.1f\n",
                std::thread::hardware_concurrency(), load[0]);
    std::printf("median of %d runs each, page cache warm; pkzip's times include its own\n"
                "gathering of the names, which both ways do alike\n", runs);
    Bench({"400 files of 250 KB of text", 400, 250000}, root, pkzip, runs);
    Bench({"10,000 small files", 10000, 2000}, root, pkzip, runs);
    ::getloadavg(load, 3);
    std::printf("\nload average at the end %.1f\n", load[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "parallel_zip_bench: cannot measure: %s\n", e.what());
    return 1;
  }
  return 0;
}
