/*
 * Creates a uniquely named directory, lets a test fill and inspect it through paths relative to
 * its root, and deletes the tree when the object goes. The constructor sets the root path once,
 * and the other methods join their argument to it.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/read_file.h"

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view label, const std::string& parent) {
  const fs::path base = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
  std::string tmpl = label.empty()
                         ? std::string("/tmp/vmXXXXXX")
                         : (base / ("velmore-" + std::string(label) + "-XXXXXX")).string();
  // mkdtemp replaces the X's inside tmpl itself, so after this call tmpl names the directory made.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
  path_ = fs::canonical(tmpl).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  // A directory regains its owner rights before the increment descends into it, so one without
  // read permission can still be walked.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // permissions follows links, so a link here would alter its target.
    if (!it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void TempDir::Dir(const std::string& rel) const { fs::create_directories(*this / rel); }

void TempDir::File(const std::string& rel, std::string_view content) const {
  fs::create_directories(fs::path(*this / rel).parent_path());
  std::ofstream(*this / rel, std::ios::binary) << content;
}

void TempDir::ReadOnly(const std::string& rel) const { ::chmod((*this / rel).c_str(), 0444); }

std::string TempDir::Read(const std::string& rel) const { return ReadFile(*this / rel); }

bool TempDir::Exists(const std::string& rel) const {
  std::error_code ec;
  return fs::symlink_status(*this / rel, ec).type() != fs::file_type::not_found;
}

void TempDir::Age(const std::string& rel) const {
  struct timeval tv[2];
  ::gettimeofday(&tv[0], nullptr);
  tv[0].tv_sec -= 3600;
  tv[1] = tv[0];
  ::utimes((*this / rel).c_str(), tv);
}

}  // namespace support
