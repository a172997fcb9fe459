/*
 * Adjusts a child's environment so that names pass as UTF-8, replacing inherited settings instead
 * of adding a second entry of the same name.
 */
#include "archivers/info_zip/utf8_names.h"

#include <locale.h>

#include "host/path_files.h"

namespace archivers {
namespace {

constexpr const char* kZipLocale = "en_US.UTF-8";
// Where Debian and its kin keep the compiled C.UTF-8 locale.
constexpr const char* kCUtf8Dirs[] = {"/usr/lib/locale/C.utf8", "/usr/lib/locale/C.UTF-8"};

bool Installed(const char* name) {
  // Asks for the locale without switching the process to it.
  const locale_t l = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0)) return false;
  ::freelocale(l);
  return true;
}

}  // namespace

Utf8Names::Utf8Names() {
  if (Installed(kZipLocale)) return;
  const char* source = nullptr;
  for (const char* d : kCUtf8Dirs) {
    // No break here: when both directories exist, the later one is used.
    if (host::IsDirectory(d)) source = d;
  }
  if (source) locale_.emplace(source, kZipLocale, "velmore-locale");
}

void ExtractNamesAsStored(std::vector<std::string>& env) {
  for (auto it = env.begin(); it != env.end();) {
    it = it->rfind("LC_ALL=", 0) == 0 ? env.erase(it) : it + 1;
  }
  // LC_ALL overrides LANG and the other LC_ variables, which can therefore stay.
  env.push_back("LC_ALL=C.UTF-8");
}

void Utf8Names::AddTo(std::vector<std::string>& env) const {
  // With no directory to offer, an inherited LOCPATH stays as it was.
  if (!locale_ || locale_->dir().empty()) return;
  for (auto it = env.begin(); it != env.end();) {
    it = it->rfind("LOCPATH=", 0) == 0 ? env.erase(it) : it + 1;
  }
  env.push_back("LOCPATH=" + locale_->dir());
}

}  // namespace archivers
