/*
 * Strips password switches from an argument list and, in the program that is handed a password,
 * reads it back from an inherited pipe whose descriptor number stands in an environment variable.
 */
#include "host/password_handoff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace host {

namespace {
// More than any password the program lets the user give; a longer one is cut here.
constexpr size_t kMaxPasswordBytes = 4096;
}  // namespace

bool IsPasswordSwitch(std::string_view word) {
  return word.size() >= 2 && (word[0] == '-' || word[0] == '/') && (word[1] == 's' || word[1] == 'S');
}

bool TakePasswordSwitches(std::vector<std::string>& args, std::string& password) {
  bool found = false;
  // Starts at 1 because args[0] is the program; a later switch overwrites an earlier one, so
  // "-sabc /Sxy" gives "xy".
  for (size_t i = 1; i < args.size(); ++i) {
    if (!IsPasswordSwitch(args[i])) continue;
    password = args[i].substr(2);
    found = true;
  }
  // A switch found means args has at least two entries, so begin() + 1 is valid here even though
  // args may come in empty.
  if (found)
    args.erase(std::remove_if(args.begin() + 1, args.end(), [](const std::string& a) { return IsPasswordSwitch(a); }),
               args.end());
  return found;
}

bool ReceiveHandedPassword(std::string& password) {
  const std::string name(kPasswordFdVariable);
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return false;
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(value, &end, 10);
  ::unsetenv(name.c_str());
  // Only a pipe above the three standard descriptors is taken for one.
  if (errno != 0 || end == value || *end != '\0' || fd < 3 || fd > 1 << 20) return false;
  const int handle = static_cast<int>(fd);
  struct stat st {};
  if (::fstat(handle, &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
  std::string got;
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(handle, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    // Reading goes on to the end even past the limit, so the writer can finish; the excess is
    // dropped.
    if (got.size() > kMaxPasswordBytes) got.resize(kMaxPasswordBytes);
  }
  ::close(handle);
  password = std::move(got);
  return true;
}

}  // namespace host
