// Directory search by wildcard and attribute mask.
#include <algorithm>
#include <memory>

#include "pc/dos.h"
#include "pc/dos_path_text.h"
#include "pc/dos_time.h"

namespace pc {

DosError Dos::FindFirst(std::string_view pattern, uint8_t attrMask, FindState& state,
                        FindResult& out, FindDetail detail) {
  state = FindState{};
  std::string_view dirPart, mask = pattern;
  if (size_t cut = pattern.find_last_of("\\/"); cut != std::string_view::npos) {
    dirPart = pattern.substr(0, cut + 1);
    mask = pattern.substr(cut + 1);
  } else if (HasDrivePrefix(pattern)) {
    dirPart = pattern.substr(0, 2);
    mask = pattern.substr(2);
  }
  Walk w;
  if (WalkPath(dirPart, false, w) != DosError::None) return DosError::PathNotFound;
  std::string dir = HostPathOf(w);
  std::shared_ptr<const AliasTable> table;
  if (cache_.Get(dir, table) != DosError::None) return DosError::PathNotFound;
  state.dir = std::move(dir);
  state.generation = table->generation;
  state.mask = ParseDosMask(mask);
  state.attrMask = attrMask;
  state.detail = detail;
  state.active = true;
  if (mask.find_first_of("*?") == std::string_view::npos) {
    if (uint32_t i = table->Find(mask); i != AliasTable::kNone) {
      state.mask = ParseDosMask(table->DosName(i));
      state.next = i;
      state.end = i + 1;
    }
  }
  return Scan(*table, state, out);
}

DosError Dos::FindNext(FindState& state, FindResult& out) {
  if (!state.active) return DosError::NoMoreFiles;
  // The table the search began in, as long as the cache holds it: a search reads the
  // directory once, as DOS does, and does not list it again for every entry.
  std::shared_ptr<const AliasTable> table = cache_.CachedTable(state.dir);
  if (!table && cache_.Get(state.dir, table) != DosError::None) {
    state.active = false;
    return DosError::NoMoreFiles;
  }
  if (table->generation != state.generation) {
    if (state.end != UINT32_MAX) {  // the one entry named was given out already
      state.active = false;
      return DosError::NoMoreFiles;
    }
    state.generation = table->generation;
    state.next = table->After(state.last);
  }
  return Scan(*table, state, out);
}

// Name, mask and the type the listing gave first, as they cost nothing: only an entry
// that will be given out is looked at on the host (none in a Listing search), so sizes,
// times and attributes are those of now, not of when the table was built.
DosError Dos::Scan(const AliasTable& table, FindState& state, FindResult& out) {
  constexpr uint8_t kAskable = kAttrHidden | kAttrSystem | kAttrDirectory;
  for (uint32_t end = std::min(table.size(), state.end); state.next < end; ++state.next) {
    std::string_view dosName = table.DosName(state.next);
    if (!MaskMatches(state.mask, dosName)) continue;
    std::string_view hostName = table.HostName(state.next);
    uint8_t attr = hostName.front() == '.' ? kAttrHidden : 0;
    int listed = table.IsDirectory(state.next) ? kAttrDirectory : 0;
    if ((attr | listed) & ~state.attrMask & kAskable) continue;
    HostEntry st;
    if (state.detail == FindDetail::Listing) {
      st.type = listed ? HostFileType::Directory : HostFileType::File;
    } else if (files_.Stat(JoinHostPath(state.dir, hostName), st) != DosError::None) {
      continue;
    }
    if (st.type == HostFileType::Other) continue;
    attr |= st.type == HostFileType::Directory ? kAttrDirectory : kAttrArchive;
    if (st.readOnly) attr |= kAttrReadOnly;
    if (attr & ~state.attrMask & kAskable) continue;
    out.name = dosName;
    out.hostName = hostName;
    out.attr = attr;
    out.size = st.type == HostFileType::File
                   ? static_cast<uint32_t>(std::min<uint64_t>(st.size, UINT32_MAX))
                   : 0;
    out.time = PackDosTime(st.mtime);
    out.date = PackDosDate(st.mtime);
    state.last = hostName;
    ++state.next;
    return DosError::None;
  }
  state.active = false;
  return DosError::NoMoreFiles;
}

}  // namespace pc
