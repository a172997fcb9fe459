#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/posix_files.h"
#include "pc/dos.h"

extern char** environ;

namespace archtest {
namespace {

// A child that hangs would hang the suite; no run here takes this long.
constexpr int kSafetyMs = 60000;

std::vector<std::string> ChildEnv(const RunOptions& opt) {
  std::vector<std::string> env;
  auto overridden = [&](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    for (const std::string& d : opt.dropEnv) {
      if (name == d) return true;
    }
    for (const std::string& e : opt.extraEnv) {
      if (name == std::string_view(e).substr(0, e.find('='))) return true;
    }
    return false;
  };
  for (char** e = environ; *e; ++e) {
    if (!overridden(*e)) env.emplace_back(*e);
  }
  env.insert(env.end(), opt.extraEnv.begin(), opt.extraEnv.end());
  return env;
}

std::string ProgramPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  for (const char* dir : {"/usr/bin/", "/bin/"}) {
    const std::string p = std::string(dir) + program;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return program;
}

std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (std::string& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads once, waiting at most until the deadline; false at the end of the output.
bool ReadSome(int fd, std::string& into, int64_t deadline) {
  const int64_t left = deadline - NowMs();
  if (left <= 0) return false;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char buf[4096];
  const ssize_t got = ::read(fd, buf, sizeof buf);
  if (got <= 0) return false;
  into.append(buf, static_cast<size_t>(got));
  return true;
}

int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

void SetMtime(const std::string& path, int64_t seconds) {
  timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string Noise(size_t n, uint32_t seed) {
  std::string out(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return out;
}

std::string Staged(std::string_view name) {
  return std::string(VELMORE_DIST_DIR) + "/" + std::string(name);
}

Started Start(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& opt) {
  Started run;
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t fa;
  ::posix_spawn_file_actions_init(&fa);
  ::posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  ::posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  if (opt.errorFile.empty()) {
    ::posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  } else {
    ::posix_spawn_file_actions_addopen(&fa, 2, opt.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
  }
  if (!opt.cwd.empty()) ::posix_spawn_file_actions_addchdir_np(&fa, opt.cwd.c_str());
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  // Its own session: no controlling terminal, as under the program's pseudo-terminal
  // nothing but the pipes are there.
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  const std::string path = ProgramPath(program);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = ChildEnv(opt);
  std::vector<char*> cargv = CStrings(argv), cenv = CStrings(env);
  const int rc = ::posix_spawn(&run.pid, path.c_str(), &fa, &attr, cargv.data(), cenv.data());
  ::posix_spawn_file_actions_destroy(&fa);
  ::posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    ::close(in[1]);
    ::close(out[0]);
    run.pid = -1;
    return run;
  }
  run.stdinFd = in[1];
  run.outputFd = out[0];
  return run;
}

bool ReadUntil(const Started& run, std::string_view text, std::string& seen) {
  const int64_t deadline = NowMs() + kSafetyMs;
  while (seen.find(text) == std::string::npos) {
    if (!ReadSome(run.outputFd, seen, deadline)) return false;
  }
  return true;
}

Result Finish(Started& run, std::string seen, int64_t safetyMs) {
  Result r;
  if (run.stdinFd >= 0) ::close(run.stdinFd);
  run.stdinFd = -1;
  const int64_t deadline = NowMs() + safetyMs;
  while (run.outputFd >= 0 && ReadSome(run.outputFd, seen, deadline)) {
  }
  if (NowMs() >= deadline) ::kill(run.pid, SIGKILL);
  if (run.outputFd >= 0) ::close(run.outputFd);
  run.outputFd = -1;
  r.exitCode = Reap(run.pid);
  r.output = std::move(seen);
  return r;
}

Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const RunOptions& opt) {
  Started run = Start(program, args, opt);
  if (run.pid < 0) {
    ADD_FAILURE() << "cannot start " << program;
    return {};
  }
  // Small inputs only: the pipe takes them whole before the child reads.
  for (size_t done = 0; done < opt.input.size();) {
    const ssize_t w = ::write(run.stdinFd, opt.input.data() + done, opt.input.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  return Finish(run, {}, opt.safetyMs);
}

Result RunInPty(const std::string& program, const std::vector<std::string>& args,
                const std::string& cwd, const std::vector<PtyStep>& steps) {
  Result r;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    ADD_FAILURE() << "openpty failed";
    return r;
  }
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = ChildEnv({});
  std::vector<char*> cargv = CStrings(argv), cenv = CStrings(env);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(master);
    if (slave > 2) ::close(slave);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(cargv[0], cargv.data(), cenv.data());
    ::_exit(127);
  }
  ::close(slave);
  const int64_t deadline = NowMs() + kSafetyMs;
  size_t step = 0, searchFrom = 0;
  while (true) {
    while (step < steps.size()) {
      const size_t at = r.output.find(steps[step].waitFor, searchFrom);
      if (at == std::string::npos) break;
      searchFrom = at + steps[step].waitFor.size();
      const std::string& keys = steps[step].type;
      if (::write(master, keys.data(), keys.size()) < 0) break;
      ++step;
    }
    if (!ReadSome(master, r.output, deadline)) break;  // EIO once the child is gone
  }
  if (NowMs() >= deadline) ::kill(pid, SIGKILL);
  ::close(master);
  r.exitCode = Reap(pid);
  EXPECT_EQ(step, steps.size()) << "the run ended before all steps were taken:\n" << r.output;
  return r;
}

void Zip(const std::string& cwd, const std::vector<std::string>& args) {
  const Result r = RunProgram("zip", args, In(cwd));
  ASSERT_EQ(r.exitCode, 0) << r.output;
}

std::vector<std::string> Entries(const std::string& archive) {
  const Result r = RunProgram("unzip", {"-Z1", archive}, {});
  std::vector<std::string> names;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

int UnzipTest(const std::string& archive, const std::string& password) {
  std::vector<std::string> args{"-tqq"};
  if (!password.empty()) args.insert(args.end(), {"-P", password});
  args.push_back(archive);
  return RunProgram("unzip", args, {}).exitCode;
}

std::string DosNameOf(const std::string& hostDir, const std::string& hostName) {
  host::PosixFiles files;
  pc::DriveTable drives;
  drives.roots[2] = "/";
  pc::Dos dos(files, drives);
  std::string name;
  EXPECT_EQ(dos.DosNameOf(hostDir, hostName, name), pc::DosError::None) << hostName;
  return name;
}

std::vector<std::string> CmdLine(pid_t pid) {
  const std::string raw = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> words;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    words.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace archtest
