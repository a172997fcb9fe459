/*
 * Builds a throwaway drive for a run of velmore and judges the run by the files it leaves.
 * MakeTree fills the Tree that the other functions read, so it comes first and RemoveTree last. A
 * listing from ListPlaces before the run and another after it go to Differences, while
 * FailingArchives tests the archives inside the tree and so needs it still standing. Both zip and
 * unzip run through RunQuietly, whose exit code decides the outcome.
 */
#include "soak/soak_tree.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace soak {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

// Compares the extension in lower case, since the tree holds both GOOD.ZIP and second.zip.
bool IsArchive(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".zip";
}

// Sums up an entry in one string, so that comparing two strings is enough to notice a change. A
// 5-byte file gives "file 5 " and its time in clock ticks; a directory or a link has "-" for its
// size. symlink_status looks at a link itself, so a link is not mistaken for what it points to.
std::string Describe(const fs::directory_entry& e) {
  std::error_code ec;
  const fs::file_status st = e.symlink_status(ec);
  std::string kind = fs::is_symlink(st) ? "link" : fs::is_directory(st) ? "dir" : "file";
  std::string size = fs::is_regular_file(st) ? std::to_string(e.file_size(ec)) : "-";
  const auto when = e.last_write_time(ec).time_since_epoch().count();
  return kind + " " + size + " " + std::to_string(when);
}

}  // namespace

// Needs at least the program name in argv, which is looked up on PATH. The child gets this
// process's own environment, not the one from VelmoreEnvironment, and the call blocks until it
// ends.
int RunQuietly(const std::vector<std::string>& argv, const std::string& dir) {
  // The pointers borrow the strings in argv, which outlive the spawn; the null at the end is how
  // the child's argument list is terminated.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The directory changes in the child alone, so the caller's working directory stays as it was.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  const int e = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number instead of setting errno; there is no child to wait for
  // then.
  if (e != 0) return -1;
  int status = 0;
  // A child killed by a signal has no exit code and also counts as -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool MakeTree(const std::string& shellProgram, Tree& out, std::string& error) {
  // mkdtemp replaces the six X's in place, so the template must be a writable string.
  std::string tmpl = (fs::temp_directory_path() / "velmore-soak-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    error = "mkdtemp failed";
    return false;
  }
  // Links in the temporary path are resolved here, because ListPlaces recognises the tree by
  // comparing path prefixes with root.
  out.root = fs::canonical(tmpl).string();
  out.drive = out.root + "/c";
  const fs::path c = out.drive;
  for (const char* d : {"SRC/sub", "ARCH", "OUT", "BIN", "Long Folder Name"})
    fs::create_directories(c / d);
  fs::create_directories(out.root + "/home");
  fs::create_directories(out.root + "/tmp");
  Write(c / "SRC/README.TXT", "A file to pack.\r\n");
  Write(c / "SRC/notes with a long name.txt", std::string(3000, 'n'));
  Write(c / "SRC/sub/DATA.BIN", std::string(20000, '\x5a'));
  Write(c / "Long Folder Name/inside.doc", "inside\r\n");
  Write(c / "SAMCOM.TXT", "Stamped by the soak.\r\n");
  // This copy is what SHELL and the sixth line of velmore.cfg name, so its owner must be able to
  // execute it.
  fs::copy_file(shellProgram, c / "BIN/SAYHI", fs::copy_options::overwrite_existing);
  fs::permissions(c / "BIN/SAYHI", fs::perms::owner_all, fs::perm_options::add);

  const std::string arch = (c / "ARCH").string();
  const std::string src = (c / "SRC").string();
  // Running inside SRC keeps the member names relative, such as sub/DATA.BIN. The first zip that
  // fails skips the rest.
  if (RunQuietly({"zip", "-q", "-r", arch + "/GOOD.ZIP", "."}, src) != 0 ||
      RunQuietly({"zip", "-q", arch + "/second.zip", "README.TXT"}, src) != 0 ||
      RunQuietly({"zip", "-q", "-P", "SOAKPASS", arch + "/LOCKED.ZIP", "README.TXT"}, src) != 0) {
    // root is already set here, so RemoveTree can still clear what was built.
    error = "zip could not make the archives";
    return false;
  }
  // A copy with its data overwritten in the middle: unzip -t finds a bad CRC.
  fs::copy_file(arch + "/GOOD.ZIP", arch + "/DAMAGED.ZIP");
  {
    // Opening for both in and out keeps the existing bytes; out alone would empty the file. The
    // block closes it, which flushes the change.
    std::fstream f(arch + "/DAMAGED.ZIP", std::ios::in | std::ios::out | std::ios::binary);
    // The 64 bytes land on offsets 200 to 263.
    f.seekp(200);
    f << std::string(64, '\xff');
  }
  // Spelled as FailingArchives computes it: relative to the drive, with the same case.
  out.damaged = {"ARCH/DAMAGED.ZIP"};

  // Eleven lines, CR LF, every path on drive C:.
  Write(c / "velmore.cfg",
        "C:\\\r\nC:\\SRC\\\r\nC:\\ARCH\\\r\nC:\\ARCH\\\r\nC:\\OUT\\\r\nC:\\BIN\\SAYHI\r\n"
        "-u\r\n-e\r\n-vd\r\nC:\\SAMCOM.TXT\r\nSOAKPASS\r\n");
  return true;
}

// Gives the owner full rights on each entry first, as a directory without them could be neither
// entered nor emptied. Errors from these calls go to ec and are not reported.
void RemoveTree(const Tree& tree) {
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(tree.root, ec))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(tree.root, ec);
}

// This is the whole environment, not an addition to ours: a variable that is not listed here does
// not reach velmore.
std::vector<std::string> VelmoreEnvironment(const Tree& tree) {
  std::vector<std::string> env = {"TERM=xterm-256color",
                                  "LANG=C.UTF-8",
                                  "PATH=/usr/bin:/bin",
                                  "HOME=" + tree.root + "/home",
                                  "TMPDIR=" + tree.root + "/tmp",
                                  "SHELL=" + tree.drive + "/BIN/SAYHI",
                                  "VELMORE_DRIVES=C=" + tree.drive,
                                  "VELMORE_PRINTER=file:" + tree.root + "/printer.out"};
  // A variable that is unset here is left out rather than passed on empty.
  for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  // No quarantine and no fake stacks: the sanitizer keeps freed memory out of reuse until
  // its quarantine holds its fill, and gives each new depth of calls frames of its own,
  // which the peak memory of a long run shows as growth the program does not have. Freed
  // memory stays poisoned until it is handed out again; the unit tests keep both checks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Our own options go first and these after a colon, so that these settle any option given twice.
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                "quarantine_size_mb=0:thread_local_quarantine_size_kb=0:"
                "detect_stack_use_after_return=0");
  return env;
}

// Paths are the keys, so an entry reached through two overlapping places is listed once.
Listing ListPlaces(const Tree& tree, const std::vector<std::string>& places) {
  Listing out;
  for (const std::string& place : places) {
    std::error_code ec;
    // A place that cannot be opened sets ec and adds nothing. Links to directories are listed but
    // not followed.
    fs::recursive_directory_iterator it(place, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const std::string path = it->path().string();
      // The added slash keeps a neighbour apart: with root /tmp/a, /tmp/ab is still listed.
      if (path == tree.root || path.starts_with(tree.root + "/")) {
        // Without this the walk would go down through the whole tree only to skip each entry.
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      out[path] = Describe(*it);
    }
  }
  return out;
}

// Gives created and changed paths in path order, then the removed ones. A new file usually brings
// a second line, since it also alters the modification time of its directory if that is listed.
std::vector<std::string> Differences(const Listing& before, const Listing& after) {
  std::vector<std::string> out;
  for (const auto& [path, what] : after) {
    auto b = before.find(path);
    if (b == before.end())
      out.push_back("created: " + path);
    else if (b->second != what)
      out.push_back("changed: " + path + " (" + b->second + " -> " + what + ")");
  }
  for (const auto& [path, what] : before)
    if (!after.count(path)) out.push_back("removed: " + path);
  return out;
}

std::vector<std::string> FailingArchives(const Tree& tree) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(tree.drive, ec)) {
    if (!e.is_regular_file(ec) || !IsArchive(e.path())) continue;
    const std::string rel = fs::relative(e.path(), tree.drive).string();
    if (std::find(tree.damaged.begin(), tree.damaged.end(), rel) != tree.damaged.end()) continue;
    // The repair program writes what it could save of an archive; it may hold nothing.
    if (e.path().filename() == "pkfixed.zip" || e.path().filename() == "PKFIXED.ZIP") continue;
    // 82: encrypted under a password typed during the run, which unzip cannot check.
    const int code =
        RunQuietly({"unzip", "-t", "-q", "-P", "SOAKPASS", e.path().string()}, tree.drive);
    // A -1 from RunQuietly is reported too, so a missing unzip shows up as failing archives rather
    // than as success.
    if (code != 0 && code != 82) out.push_back(rel + " (unzip -t: " + std::to_string(code) + ")");
  }
  return out;
}

}  // namespace soak
