#include "host/replacement_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/fd.h"

namespace host {

namespace {

// No 8.3 name holds a ';'; FAT's long names, unlike its short ones, may.
constexpr std::string_view kMarker = ";stamp-";
constexpr size_t kRandomDigits = 16;
// Room left in a 255-byte name for the dot, the marker and the digits.
constexpr size_t kBaseKept = 200;
constexpr char kHex[] = "0123456789abcdef";

std::string Prefix(std::string_view base) {
  std::string p = ".";
  p.append(base.substr(0, kBaseKept));
  p.append(kMarker);
  return p;
}

}  // namespace

std::string ReplacementName(std::string_view base) {
  std::array<uint8_t, kRandomDigits / 2> bytes{};
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      break;
    }
  }
  // Without the kernel's randomness the process, the moment and a count keep names apart.
  if (got < bytes.size()) {
    static std::atomic<uint64_t> serial{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = (static_cast<uint64_t>(::getpid()) << 40) ^
                   static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u ^
                   static_cast<uint64_t>(now.tv_nsec) ^ (++serial << 20);
    std::memcpy(bytes.data(), &mix, bytes.size());
  }
  std::string name = Prefix(base);
  for (uint8_t b : bytes) {
    name.push_back(kHex[b >> 4]);
    name.push_back(kHex[b & 15]);
  }
  return name;
}

bool IsReplacementName(std::string_view name, std::string_view base) {
  const std::string prefix = Prefix(base);
  if (name.size() != prefix.size() + kRandomDigits || name.substr(0, prefix.size()) != prefix)
    return false;
  return name.substr(prefix.size()).find_first_not_of(std::string_view(kHex)) ==
         std::string_view::npos;
}

void ClearDeadReplacements(int dirFd, std::string_view base) {
  // A copy of the descriptor: the directory stream closes what it is given.
  int dup = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return;
  DIR* dir = ::fdopendir(dup);
  if (!dir) {
    ::close(dup);
    return;
  }
  std::vector<std::string> found;
  while (struct dirent* e = ::readdir(dir))
    if (IsReplacementName(e->d_name, base)) found.emplace_back(e->d_name);
  ::closedir(dir);
  for (const std::string& name : found) {
    Fd file(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file.Valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A run that is still going holds its file locked until it has put it in place.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(dirFd, name.c_str(), 0);
  }
}

}  // namespace host
