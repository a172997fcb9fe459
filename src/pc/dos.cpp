// Drives, current directories and the resolution of DOS paths to host paths.
#include "pc/dos.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "pc/dos_names.h"
#include "pc/dos_path_text.h"

namespace pc {

namespace {

// An empty list stands for the host's root, so it gives "/" and not an empty string, which would
// mean no drive.
std::string JoinRoot(const std::vector<std::string>& comps) {
  std::string out;
  for (const std::string& c : comps) out += "/" + c;
  return out.empty() ? "/" : out;
}

}  // namespace

Dos::Dos(HostFiles& files, DriveTable drives, AliasStore* aliases)
    : files_(files), cache_(files, aliases) {
  for (size_t d = 0; d < drives_.size(); ++d) {
    const std::string& root = drives.roots[d];
    // A relative root would move with the process; it is no drive.
    if (!root.empty() && root.front() == '/') drives_[d].root = JoinRoot(HostComponents(root));
  }
  // current_ starts at 2, which is C:. Only without a C: does the lowest existing letter take
  // over; with no drives at all it stays 2 and path walks fail with InvalidDrive.
  if (drives_[2].root.empty())
    for (size_t d = 0; d < drives_.size(); ++d)
      if (!drives_[d].root.empty()) {
        current_ = static_cast<int>(d);
        break;
      }
}

Dos::~Dos() {
  for (OpenFile& f : open_)
    if (f.host >= 0) files_.Close(f.host);
}

// Comparing whole components keeps a root /data from matching /database. With roots /home and
// /home/work, the path /home/work/x goes to the second, with rootLength 2.
int Dos::DriveHolding(const std::vector<std::string>& comps, size_t& rootLength) const {
  int best = -1;
  rootLength = 0;
  for (size_t d = 0; d < drives_.size(); ++d) {
    if (drives_[d].root.empty()) continue;
    const std::vector<std::string> root = HostComponents(drives_[d].root);
    if (root.size() > comps.size() || !std::equal(root.begin(), root.end(), comps.begin()))
      continue;
    // A root of "/" has 0 components and could not beat the starting length of 0, so the first
    // match is taken whatever its length. On a tie the lower drive letter stays.
    if (best < 0 || root.size() > rootLength) {
      best = static_cast<int>(d);
      rootLength = root.size();
    }
  }
  return best;
}

DosError Dos::StartAt(const std::string& hostDir) {
  if (hostDir.empty() || hostDir.front() != '/') return DosError::PathNotFound;
  std::vector<std::string> comps = HostComponents(hostDir);
  size_t bestLen = 0;
  const int best = DriveHolding(comps, bestLen);
  if (best < 0) return DosError::InvalidDrive;
  HostEntry st;
  // Nothing is changed until the directory is known to exist, so a failed call leaves the current
  // drive and directory alone.
  if (files_.Stat(JoinRoot(comps), st) != DosError::None || st.type != HostFileType::Directory)
    return DosError::PathNotFound;
  current_ = best;
  // Only what lies below the root is kept: /home/work/x on a drive rooted at /home leaves the
  // parts work and x.
  drives_[static_cast<size_t>(best)].parts.assign(comps.begin() + static_cast<ptrdiff_t>(bestLen),
                                                  comps.end());
  return DosError::None;
}

char Dos::CurrentDrive() const { return static_cast<char>('A' + current_); }

std::string Dos::CurrentDir() const { return CurrentDirOf(CurrentDrive()); }

std::string Dos::CurrentDirOf(char drive) const {
  int d = DriveIndex(drive);
  if (d < 0 || drives_[static_cast<size_t>(d)].root.empty()) return {};
  const std::vector<std::string>& parts = drives_[static_cast<size_t>(d)].parts;
  std::string out{static_cast<char>('A' + d), ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string name;
    // The first i parts are the directory that holds part i, so the name is looked up in its
    // parent's listing. If that fails, for instance because the directory has been removed since,
    // a name is made from the long name alone and the caller still gets a whole path.
    if (DosNameOf(HostPathOf(d, parts, i), parts[i], name) != DosError::None)
      name = DosNameWithoutSiblings(parts[i]);
    if (i > 0) out += '\\';
    out += name;
  }
  return out;
}

std::string Dos::HostCurrentDir() const {
  const Drive& d = drives_[static_cast<size_t>(current_)];
  return HostPathOf(current_, d.parts, d.parts.size());
}

bool Dos::DriveExists(char drive) const {
  int d = DriveIndex(drive);
  return d >= 0 && !drives_[static_cast<size_t>(d)].root.empty();
}

DosError Dos::ChangeDrive(char drive) {
  if (!DriveExists(drive)) return DosError::InvalidDrive;
  current_ = DriveIndex(drive);
  return DosError::None;
}

DosError Dos::ChangeDir(std::string_view path) {
  if (path.empty()) return DosError::None;
  if (HasDrivePrefix(path)) {
    if (DosError e = ChangeDrive(path[0]); e != DosError::None) return e;
    if (path.size() == 2) return DosError::None;
  }
  Walk w;
  // With false, a component that is not found is an error. The walk fills its own copy of the
  // parts, so a failure does not touch the drive's directory.
  if (DosError e = WalkPath(path, false, w); e != DosError::None) return e;
  HostEntry st;
  // The walk also accepts a file as the last part, so the type must be checked before the parts
  // are stored.
  if (files_.Stat(HostPathOf(w), st) != DosError::None || st.type != HostFileType::Directory)
    return DosError::PathNotFound;
  drives_[static_cast<size_t>(w.drive)].parts = std::move(w.parts);
  return DosError::None;
}

DosError Dos::Resolve(std::string_view dosPath, std::string& hostPath) const {
  Walk w;
  if (DosError e = WalkPath(dosPath, true, w); e != DosError::None) return e;
  hostPath = HostPathOf(w);
  return DosError::None;
}

DosError Dos::DosNameOf(const std::string& hostDir, const std::string& hostName,
                        std::string& dosName) const {
  std::shared_ptr<const AliasTable> table;
  // Splitting and rejoining gives the path one spelling, so the cache is asked in the same form
  // that HostPathOf builds for WalkPath.
  if (cache_.Get(JoinRoot(HostComponents(hostDir)), table) != DosError::None)
    return DosError::PathNotFound;
  uint32_t i = table->FindHostName(hostName);
  // A listed entry can have an empty DOS name; it is reported as not found.
  if (i == AliasTable::kNone || table->DosName(i).empty()) return DosError::FileNotFound;
  dosName = table->DosName(i);
  return DosError::None;
}

DosError Dos::HostStat(const std::string& hostPath, HostEntry& out) const {
  return files_.Stat(hostPath, out);
}

// Component by component through the alias tables, so each name is matched as DOS sees
// it. The parts are host names found in listings, never "..", so the walk cannot leave
// the drive's root; ".." at the root stays there.
DosError Dos::WalkPath(std::string_view path, bool lastMayBeNew, Walk& w) const {
  w.drive = current_;
  if (HasDrivePrefix(path)) {
    w.drive = DriveIndex(path[0]);
    path.remove_prefix(2);
  }
  const Drive& drive = drives_[static_cast<size_t>(w.drive)];
  if (drive.root.empty()) return DosError::InvalidDrive;
  bool absolute = !path.empty() && IsDosSeparator(path.front());
  // D:REL starts from drive D's own current directory, not from that of the current drive.
  w.parts = absolute ? std::vector<std::string>{} : drive.parts;
  std::vector<std::string_view> comps = DosComponents(path);
  bool unchecked = false;  // the last part pushed may be a file
  for (size_t k = 0; k < comps.size(); ++k) {
    std::string_view c = comps[k];
    if (c == "." || c == "..") {
      HostEntry st;
      // A name followed by another name is tested when its listing is fetched, but "." and ".."
      // fetch none. Without this look at the host, FILE.TXT\.. would pass as a directory.
      if (unchecked &&
          (files_.Stat(HostPathOf(w), st) != DosError::None || st.type != HostFileType::Directory))
        return DosError::PathNotFound;
      unchecked = false;
      if (c == ".." && !w.parts.empty()) w.parts.pop_back();
      continue;
    }
    std::shared_ptr<const AliasTable> table;
    if (cache_.Get(HostPathOf(w), table) != DosError::None) return DosError::PathNotFound;
    if (uint32_t i = table->Find(c); i != AliasTable::kNone) {
      w.parts.emplace_back(table->HostName(i));
      unchecked = true;
      continue;
    }
    // In C:\WORK\NEW.TXT a missing WORK is an error, while a missing NEW.TXT is taken as typed
    // when the caller allows it. Resolve does, for files about to be created; ChangeDir does not.
    if (k + 1 == comps.size() && lastMayBeNew && IsCreatableName(c)) {
      w.parts.emplace_back(c);
      return DosError::None;
    }
    return DosError::PathNotFound;
  }
  return DosError::None;
}

// count may stop short of the full list: 0 gives the drive's root, and CurrentDirOf passes i to
// get the parent of part i.
std::string Dos::HostPathOf(int drive, const std::vector<std::string>& parts, size_t count) const {
  std::string out = drives_[static_cast<size_t>(drive)].root;
  for (size_t i = 0; i < count; ++i) out = JoinHostPath(out, parts[i]);
  return out;
}

}  // namespace pc
