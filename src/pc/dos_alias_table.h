#pragma once
// The DOS names of one directory: its host names in byte order, each with the 8.3 name it
// is seen under. Built in O(n log n); the host names are stored once, back to back, and
// each entry costs 24 bytes beside them, so a directory of 100,000 files stays small.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class AliasTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The host names of a directory, in any order. The same names always give the same
  // table: aliases are numbered over the names in byte order.
  explicit AliasTable(std::vector<std::string> hostNames);

  uint32_t size() const { return static_cast<uint32_t>(dos_.size()); }
  std::string_view HostName(uint32_t i) const {
    return std::string_view(names_).substr(start_[i], start_[i + 1] - start_[i]);
  }
  // Empty only when no alias could be made (ten million names sharing a stem).
  std::string_view DosName(uint32_t i) const;

  // A name as a user or program gives it: the exact host name first, then the DOS name,
  // then the host name in another case (the first of several in byte order).
  uint32_t Find(std::string_view given) const;
  uint32_t FindHostName(std::string_view hostName) const;
  // The first entry whose host name sorts after this one.
  uint32_t After(std::string_view hostName) const;

  size_t MemoryBytes() const;

  // Set by the cache: tells a search whether its position still counts in this table.
  uint64_t generation = 0;

 private:
  using ShortName = std::array<char, 12>;  // NUL-padded
  void AssignNames();
  uint32_t FindDosName(std::string_view upper) const;
  uint32_t FindFolded(std::string_view given) const;

  std::string names_;
  std::vector<uint32_t> start_;     // size() + 1 offsets into names_
  std::vector<ShortName> dos_;      // by entry
  std::vector<uint32_t> byDos_;     // entries in order of their DOS names
  std::vector<uint32_t> byFolded_;  // entries in order of their upper-cased host names
};

}  // namespace pc
