// DOS paths as a user types them, over a small tree of two drives side by side: change of
// directory, resolution, directory search with masks, and reading files. Whatever the path,
// the result must lie within the root of the drive it names, the current directory must
// stay on its drive, and every name a search gives must be an 8.3 name, once per search.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "host/posix_files.h"
#include "pc/dos.h"
#include "pc/dos_names.h"
#include "pc/dos_path_text.h"
#include "support/dos_test_tree.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The test is on the text alone. The character after the root must be a slash, so with root /t/c
// the path /t/cx fails although it starts with the same letters.
bool Within(const std::string& path, const std::string& root) {
  if (path == root) return true;
  if (path.compare(0, root.size(), root) != 0 || path.size() <= root.size() ||
      path[root.size()] != '/')
    return false;
  for (const std::string& c : pc::HostComponents(path.substr(root.size())))
    if (c == "..") return false;
  return path.find("/../") == std::string::npos && path.find("/./") == std::string::npos;
}

// Member order matters: c and d are built from tmp, and dos comes last because Drives() reads c
// and d while dos is being constructed.
struct Tree {
  support::TempDir tmp{"dos"};
  std::string c = tmp / "c";
  std::string d = tmp / "d";
  host::PosixFiles files;
  pc::Dos dos{files, Drives()};

  Tree() {
    for (const char* dir : {"c/WORK/sub/deep", "c/Long Directory Name", "c/.config", "d/DATA"})
      tmp.Dir(dir);
    // Names with blanks, leading dots, several dots or too many letters are not 8.3 names as they
    // stand, so a search must give a unique short name for them or leave them out.
    for (const char* f :
         {"c/README.TXT", "c/lower.zip", "c/Mixed.Zip", "c/My Long File.txt", "c/my-long-file.txt",
          "c/.hidden", "c/a b c", "c/dots...name", "c/WORK/FILE1.DOC", "c/WORK/file1.doc.bak",
          "c/WORK/sub/x.y.z", "c/WORK/sub/deep/last", "c/Long Directory Name/inside.txt",
          "d/DATA/one.zip", "d/secret.txt"})
      tmp.File(f, f);
    // The relative target counts from the link's own folder, so link is a second way into c/WORK.
    fs::create_directory_symlink("WORK", c + "/link");
    if (dos.StartAt(c) != pc::DosError::None) std::abort();
  }
  // Slots count from A as 0, so C is 2 and D is 3. RootOf uses the same numbers and gives c for
  // every index but 3.
  pc::DriveTable Drives() const {
    pc::DriveTable t;
    t.roots[2] = c;
    t.roots[3] = d;
    return t;
  }
  const std::string& RootOf(char drive) const { return pc::DriveIndex(drive) == 3 ? d : c; }
  // The drive a path names, or the current one.
  char DriveOf(std::string_view path) const {
    return pc::HasDrivePrefix(path) ? static_cast<char>('A' + pc::DriveIndex(path[0]))
                                    : dos.CurrentDrive();
  }
};

void CheckCurrent(const Tree& t) {
  const char drive = t.dos.CurrentDrive();
  Check(drive == 'C' || drive == 'D');
  Check(Within(t.dos.HostCurrentDir(), t.RootOf(drive)));
  const std::string dir = t.dos.CurrentDir();
  // For C:\WORK the size test keeps substr(3) in range, and substr(3) leaves WORK for the
  // component check.
  Check(dir.size() >= 3 && dir[0] == drive && dir.compare(1, 2, ":\\") == 0);
  for (std::string_view c : pc::DosComponents(std::string_view(dir).substr(3)))
    Check(pc::IsShortName(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The tree and its current directories live on from one input to the next, so both drives go
  // back to their roots first; otherwise a result would depend on earlier inputs.
  static Tree t;
  FuzzedDataProvider in(data, size);
  Check(t.dos.ChangeDrive('C') == pc::DosError::None);
  Check(t.dos.ChangeDir("C:\\") == pc::DosError::None);
  Check(t.dos.ChangeDir("D:\\") == pc::DosError::None);
  Check(t.dos.ChangeDrive('C') == pc::DosError::None);

  // Choosing op uses up at least one byte, so the loop ends.
  while (in.remaining_bytes() > 0) {
    const int op = in.ConsumeIntegralInRange(0, 4);
    const std::string path = in.ConsumeRandomLengthString(120);
    switch (op) {
      case 0: {
        std::string host;
        if (t.dos.Resolve(path, host) == pc::DosError::None) {
          const char drive = t.DriveOf(path);
          Check(t.dos.DriveExists(drive));
          Check(Within(host, t.RootOf(drive)));
          std::string dosName;
          const fs::path p(host);
          // The root is left out because its parent lies outside the drive.
          if (host != t.RootOf(drive) && fs::exists(p) &&
              t.dos.DosNameOf(p.parent_path().string(), p.filename().string(), dosName) ==
                  pc::DosError::None)
            Check(pc::IsShortName(dosName));
        }
        break;
      }
      case 1:
        // An error is allowed; the current directory must be valid either way.
        t.dos.ChangeDir(path);
        CheckCurrent(t);
        break;
      case 2: {
        pc::FindState state;
        pc::FindResult r;
        const auto attr = in.ConsumeIntegral<uint8_t>();
        std::set<std::string> seen;
        // Each name must be new, so seen grows by one per pass and the search stops after at most
        // 64 names.
        for (pc::DosError e = t.dos.FindFirst(path, attr, state, r);
             e == pc::DosError::None && seen.size() < 64; e = t.dos.FindNext(state, r)) {
          Check(pc::IsShortName(r.name));
          Check(seen.insert(r.name).second);
          Check(Within(pc::JoinHostPath(state.dir, r.hostName), t.RootOf(t.DriveOf(path))));
        }
        break;
      }
      case 3: {
        // The answers are ignored: any mask text may match or not, but must not crash.
        const pc::DosMask mask = pc::ParseDosMask(path);
        for (const char* name : {"README.TXT", "A", "LOWER.ZIP", "X.Y", "MY-LON~1.TXT"})
          pc::MaskMatches(mask, name);
        break;
      }
      case 4: {
        int h = -1;
        if (t.dos.Open(path, pc::OpenMode::Read, h) == pc::DosError::None) {
          char buf[64];
          size_t got = 0;
          Check(t.dos.Read(h, buf, sizeof buf, got) == pc::DosError::None);
          // The Dos object outlives this input, so a handle left open would add up over the run.
          Check(t.dos.Close(h) == pc::DosError::None);
        }
        break;
      }
    }
  }
  // Only the ChangeDir step checks this in the loop, so check once more after the other
  // operations.
  CheckCurrent(t);
  return 0;
}
