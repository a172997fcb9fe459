/*
 * Runs a cupsd that belongs to one test and collects what it prints as files. Start lays out a
 * directory tree, writes both configuration files, forks the scheduler and polls its socket;
 * AddQueue then points a queue at the capture backend, a shell script that stores jobs in jobs_.
 * Tools find this scheduler through CUPS_SERVER, which Run sets in the child, so Start has to
 * succeed before Tool or AddQueue is of use. Captured and WaitForJobs look at the jobs directory
 * and do not ask the scheduler. pid_ is positive only while there is a child to reap, and Stop
 * relies on that.
 */
#include "support/private_cupsd.h"
#include "support/read_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <thread>

namespace vpc {

namespace fs = std::filesystem;

namespace {

// A limit and not a delay: Start returns at the first connection that succeeds, or when cupsd
// exits early.
constexpr auto kStartTimeout = std::chrono::seconds(15);

// Each job lands whole: it is written under a temporary name and then renamed.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
out="${DEVICE_URI#capture:}"
printf '%s\n%s\n' "$3" "$CONTENT_TYPE" > "$out/.meta-$1"
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$out/.job-$1" && mv "$out/.meta-$1" "$out/meta-$1" && mv "$out/.job-$1" "$out/job-$1"
)";

// The stream is a temporary, so the text is flushed and the file closed before the mode is set.
// Setting the mode separately keeps the umask from taking bits out of it.
void WriteText(const fs::path& p, const std::string& text, fs::perms mode) {
  std::ofstream(p) << text;
  fs::permissions(p, mode);
}

// Connecting is the test, since a socket file can exist with no one listening on it. Nothing is
// sent.
bool Answers(const fs::path& socket) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr starts zeroed and one byte is held back, so sun_path stays terminated.
  std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// Runs a program (no shell) with CUPS_SERVER set; stdout and stderr into output.
bool Run(const std::vector<std::string>& argv, const std::string& server, std::string& output) {
  // Both ends close on exec, while the copies made by dup2 on 1 and 2 stay open in the tool.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  output.clear();
  char buf[4096];
  // The pipe is drained before waitpid: a tool with more output than the pipe holds would block
  // and never exit. The end of file needs our own write end closed first.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    output.append(buf, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program that cannot be executed leaves 127 and one ended by a signal has no exit status, so
  // both count as failures.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool PrivateCupsd::Available(std::string& why) {
  if (::access(kCupsd, X_OK) != 0) {
    why = std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
    return false;
  }
  return true;
}

// On a false return error holds the reason. A cupsd that is running but does not answer in time
// keeps its pid_, so that Stop or the destructor can still end it.
bool PrivateCupsd::Start(std::string& error) {
  try {
    scratch_.emplace("cups");
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  dir_ = scratch_->path();
  socket_ = dir_ / "cups.sock";
  jobs_ = dir_ / "jobs";
  // This is 0755: when the tests run as root the backend is another user, lp, and must be able to
  // pass through the directory and run the script.
  const fs::perms rx = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                       fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(dir_, rx);
  for (const char* d : {"bin/backend", "bin/daemon", "root/ppd", "root/ssl", "spool/tmp", "cache",
                        "state", "log", "jobs"})
    fs::create_directories(dir_ / d);
  // ServerBin points into the scratch directory, so the scheduler looks for its cups-exec helper
  // there.
  fs::create_symlink("/usr/lib/cups/daemon/cups-exec", dir_ / "bin/daemon/cups-exec");
  WriteText(dir_ / "bin/backend/capture", kCaptureBackend, rx);
  // The scheduler runs its backends as lp; they write the jobs. The spool is the
  // scheduler's, laid out as it checks it at start.
  fs::permissions(jobs_, fs::perms::all);
  const bool root = ::geteuid() == 0;
  const group* lp = root ? ::getgrnam("lp") : nullptr;
  if (root && !lp) {
    error = "there is no group lp for the scheduler";
    return false;
  }
  const gid_t spoolGroup = root ? lp->gr_gid : ::getegid();
  // An owner of -1 leaves the owner as it is and changes the group alone.
  for (const char* d : {"spool", "spool/tmp"})
    if (::chown((dir_ / d).c_str(), static_cast<uid_t>(-1), spoolGroup) != 0) {
      error = std::string("chown of the spool: ") + std::strerror(errno);
      return false;
    }
  // The modes come to 0710 for the spool and 01770 for its tmp.
  fs::permissions(dir_ / "spool", fs::perms::owner_all | fs::perms::group_exec);
  fs::permissions(dir_ / "spool/tmp", fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit);
  // The socket is the one address listened on. The policy asks for no authentication, so lpadmin
  // can add queues without a password.
  WriteText(dir_ / "root/cupsd.conf",
            "Listen " + socket_.string() + "\n"
            "LogLevel warn\nWebInterface No\nBrowsing No\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Every path but DataDir lies in the scratch directory, which keeps the system's own CUPS files
  // out of the run.
  std::string files = "ServerRoot " + (dir_ / "root").string() + "\n" +
                      "ServerBin " + (dir_ / "bin").string() + "\n" +
                      "DataDir /usr/share/cups\n" +
                      "CacheDir " + (dir_ / "cache").string() + "\n" +
                      "StateDir " + (dir_ / "state").string() + "\n" +
                      "RequestRoot " + (dir_ / "spool").string() + "\n" +
                      "TempDir " + (dir_ / "spool/tmp").string() + "\n" +
                      "ErrorLog " + (dir_ / "log/error_log").string() + "\n" +
                      "AccessLog " + (dir_ / "log/access_log").string() + "\n" +
                      "PageLog " + (dir_ / "log/page_log").string() + "\n";
  if (root) {
    files += "User lp\nGroup lp\nSystemGroup root\n";
  } else {
    const passwd* pw = ::getpwuid(::geteuid());
    const group* gr = ::getgrgid(::getegid());
    // A user or group id without a name, as can happen in a container, leaves these lines out.
    if (pw && gr) files += std::string("User ") + pw->pw_name + "\nGroup " + gr->gr_name + "\n";
  }
  WriteText(dir_ / "root/cups-files.conf", files,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  pid_ = ::fork();
  if (pid_ < 0) {
    error = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // These strings keep the paths alive for execl. With -f cupsd stays in the foreground, so pid_
    // is the scheduler itself and not a parent that has detached.
    const std::string conf = (dir_ / "root/cupsd.conf").string();
    const std::string filesConf = (dir_ / "root/cups-files.conf").string();
    ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!Answers(socket_)) {
    int status = 0;
    // This also catches a failed exec. The child is reaped here, so pid_ is cleared to keep Stop
    // from signalling a number that may be in use again.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "cupsd ended at start: " + support::ReadFile(dir_ / "log/error_log");
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      error = "cupsd did not answer on " + socket_.string();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Can be called again, or without a Start, to no effect. SIGTERM gets five seconds before SIGKILL.
void PrivateCupsd::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

// The body runs before the members are destroyed, which puts the scheduler's end ahead of the
// removal of scratch_.
PrivateCupsd::~PrivateCupsd() { Stop(); }

bool PrivateCupsd::Tool(const std::vector<std::string>& argv, std::string& output) {
  return Run(argv, Server(), output);
}

bool PrivateCupsd::AddQueue(const std::string& name, bool makeDefault, std::string& error) {
  std::string out;
  // The URI's scheme names the backend to run, and the script strips it again:
  // "capture:/tmp/x/jobs" makes it write into /tmp/x/jobs.
  if (!Tool({"lpadmin", "-p", name, "-E", "-v", "capture:" + jobs_.string()}, out)) {
    error = "lpadmin -p " + name + ": " + out;
    return false;
  }
  if (makeDefault && !Tool({"lpadmin", "-d", name}, out)) {
    error = "lpadmin -d " + name + ": " + out;
    return false;
  }
  return true;
}

// Files still being written start with a dot, as in ".job-7", so they do not match either prefix.
std::vector<std::string> PrivateCupsd::Captured(const char* prefix) const {
  std::vector<std::pair<int, std::string>> found;
  const size_t len = std::strlen(prefix);
  std::error_code ec;
  // With the error code a directory that cannot be opened gives an empty list, not an exception.
  for (const auto& e : fs::directory_iterator(jobs_, ec)) {
    std::string name = e.path().filename().string();
    if (name.compare(0, len, prefix) != 0) continue;
    // Sorting by number puts job-9 before job-10, which sorting by name would not.
    found.emplace_back(std::atoi(name.c_str() + len), support::ReadFile(e.path()));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [id, bytes] : found) out.push_back(std::move(bytes));
  return out;
}

std::vector<std::string> PrivateCupsd::CapturedJobs() const { return Captured("job-"); }
std::vector<std::string> PrivateCupsd::CapturedTitlesAndFormats() const { return Captured("meta-"); }

bool PrivateCupsd::WaitForJobs(size_t n, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The backend renames the meta file before the job file, so a job counted here already has its
  // title and format in place.
  while (CapturedJobs().size() < n) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string PrivateCupsd::AllJobs() {
  std::string out;
  Tool({"lpstat", "-W", "all", "-o"}, out);
  return out;
}

void StartWithCaptureQueue(PrivateCupsd& cupsd) {
  std::string why;
  // The skip and the assertions return from this function, which therefore has to be void.
  if (!PrivateCupsd::Available(why)) GTEST_SKIP() << why;
  std::string error;
  ASSERT_TRUE(cupsd.Start(error)) << error;
  ASSERT_TRUE(cupsd.AddQueue("capture", true, error)) << error;
}

}  // namespace vpc
