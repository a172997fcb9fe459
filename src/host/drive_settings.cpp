/*
 * Builds the drive table from a list of entries, starting with C: at "/". Entries are trimmed,
 * checked and resolved one by one, and the first bad one ends the work through Refuse. The table
 * is built locally and moved to out only at the end, so a refused value leaves out untouched.
 */
#include "host/drive_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool Refuse(std::string_view entry, const std::string& why, std::string& error) {
  error = "VELMORE_DRIVES: entry \"" + std::string(entry) + "\": " + why +
          " (expected LETTER=/absolute/directory, entries separated by ';')";
  return false;
}

}  // namespace

bool DriveTableFromValue(const char* value, pc::DriveTable& out, std::string& error) {
  pc::DriveTable table;
  table.roots[2] = "/";
  std::string_view rest = value ? value : "";
  // Kept apart from the roots because C: has a root from the start, and one C= entry may still
  // replace it.
  std::array<bool, 26> given{};
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string_view entry = Trim(rest.substr(0, semi));
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    if (entry.empty()) continue;
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) return Refuse(entry, "no '='", error);
    std::string_view letter = Trim(entry.substr(0, eq));
    std::string_view path = Trim(entry.substr(eq + 1));
    // A name of any other length becomes '\0', which the A-Z test below refuses.
    char c = letter.size() == 1 ? letter[0] : '\0';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return Refuse(entry, "the drive must be one letter A-Z", error);
    size_t d = static_cast<size_t>(c - 'A');
    if (given[d]) return Refuse(entry, std::string("drive ") + c + ": is given twice", error);
    given[d] = true;
    if (path.empty() || path.front() != '/')
      return Refuse(entry, "the directory must be an absolute path", error);
    std::string p(path);
    char* real = ::realpath(p.c_str(), nullptr);
    if (!real) {
      // Saved before the message is built, as the string work may change errno.
      int err = errno;
      return Refuse(entry, p + ": " + std::strerror(err), error);
    }
    std::string resolved = real;
    std::free(real);
    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return Refuse(entry, p + " is not a directory", error);
    table.roots[d] = resolved;
  }
  out = std::move(table);
  return true;
}

bool DriveTableFromEnvironment(pc::DriveTable& out, std::string& error) {
  return DriveTableFromValue(std::getenv("VELMORE_DRIVES"), out, error);
}

}  // namespace host
