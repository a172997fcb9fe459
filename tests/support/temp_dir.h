#pragma once
// The one temporary directory of the tests: made fresh, removed with all it holds at the end.
#include <string>
#include <string_view>

namespace support {

class TempDir {
 public:
  // With a label: velmore-<label>-XXXXXX in parent, by default the temporary directory.
  // Without one: /tmp/vmXXXXXX, an 8.3 name below an 8.3 name, whose DOS path no neighbour
  // in /tmp can change (a long name's alias depends on the names beside it). The path is
  // canonical.
  explicit TempDir(std::string_view label = {}, const std::string& parent = {});
  // Gives back the owner's rights first, so read-only parts a test made go too; links are
  // removed, never followed.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

  // Makes a directory, and a file with its parents, below the root.
  void Dir(const std::string& rel) const;
  void File(const std::string& rel, std::string_view content = "") const;
  void ReadOnly(const std::string& rel) const;
  std::string Read(const std::string& rel) const;
  // Whether anything, a dangling link included, stands at rel.
  bool Exists(const std::string& rel) const;
  // Moves a directory's time an hour back, so that its stamp is trusted.
  void Age(const std::string& rel) const;

 private:
  std::string path_;
};

}  // namespace support
