#pragma once
// The DOS names of one directory: its host names in byte order, each with the 8.3 name it
// is seen under and whether it is a directory. The host names are stored once, as the
// listing gave them, and each entry costs 16 bytes, a NUL and a bit beside them (8 bytes
// more once looked up by DOS name or in another case), so a directory of 100,000 files
// stays small.
//
// Up front, every entry is only sorted and checked for being an 8.3 name already. Aliases
// are given out in byte order as far as they are asked for, so a search that stops after
// the first few hundred entries names only those; the look-up indexes are built on the
// first look-up that needs them.
//
// Aliases kept from before (see AliasStore) come first: each that is still a valid alias of
// its name and taken by no real name or other kept alias stays its name's; the other long
// names are then numbered as above, around them, each taking the lowest number left free.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/alias_store.h"
#include "pc/host_files.h"

namespace pc {

class AliasTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // A directory's listing, in any order; the table keeps its names. The same names
  // always give the same table: aliases are numbered over the names in byte order.
  explicit AliasTable(HostListing listing, const KeptAliases* kept = nullptr);
  // Names alone, each taken for a file.
  explicit AliasTable(const std::vector<std::string>& hostNames);
  ~AliasTable();

  uint32_t size() const { return static_cast<uint32_t>(start_.size()); }
  std::string_view HostName(uint32_t i) const { return names_.data() + start_[i]; }
  bool IsDirectory(uint32_t i) const { return directory_[i]; }
  // Empty only when no alias could be made (ten million names sharing a stem).
  std::string_view DosName(uint32_t i) const {
    if (naming_ && i >= named_) NameUpTo(i + 1);
    const ShortName& s = dos_[i];
    return std::string_view(s.data(), s.back() == '\0' ? std::char_traits<char>::length(s.data())
                                                       : s.size());
  }

  // A name as a user or program gives it: the exact host name first, then the DOS name,
  // then the host name in another case (the first of several in byte order).
  uint32_t Find(std::string_view given) const;
  uint32_t FindHostName(std::string_view hostName) const;
  // The first entry whose host name sorts after this one.
  uint32_t After(std::string_view hostName) const;

  // Every entry seen under an alias, with it: all are named first.
  KeptAliases Aliases() const;

  size_t MemoryBytes() const;

  // Set by the cache: tells a search whether its position still counts in this table.
  uint64_t generation = 0;

 private:
  using ShortName = std::array<char, 12>;  // NUL-padded
  struct Naming;  // how far the naming in byte order has come

  void KeepRealNames();
  void KeepAliases(const KeptAliases& kept);
  void NameUpTo(uint32_t end) const;
  bool IsRealName(std::string_view upper) const;
  const std::vector<uint32_t>& ByDos() const;
  const std::vector<uint32_t>& ByFolded() const;
  uint32_t FindDosName(std::string_view upper) const;
  uint32_t FindFolded(std::string_view given) const;

  std::string names_;            // NUL-terminated, in the listing's order
  std::vector<uint32_t> start_;  // by entry: where its name begins in names_
  std::vector<bool> directory_;  // by entry
  // What is made on demand. The program runs on one thread.
  mutable std::vector<ShortName> dos_;  // by entry; final below named_
  mutable uint32_t named_ = 0;
  mutable std::unique_ptr<Naming> naming_;  // null once every entry is named
  mutable std::vector<uint32_t> byDos_;     // entries in order of their DOS names
  mutable std::vector<uint32_t> byFolded_;  // entries in order of their upper-cased host names
  mutable bool byDosBuilt_ = false;
  mutable bool byFoldedBuilt_ = false;
};

}  // namespace pc
