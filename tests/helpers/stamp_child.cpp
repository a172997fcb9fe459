// The stamping process the crash test kills: stamps C:\BIG.ZIP with D:\NOTE.TXT and ends.
// Usage: stamp_child ZIPS_DIR NOTES_DIR (the host directories of drives C: and D:).
#include <cstdio>

#include "app/app_state.h"
#include "comments/comment_file.h"
#include "comments/stamp_archive.h"
#include "host/posix_files.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "support/virtual_children.h"
#include "support/virtual_host.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stamp_child ZIPS_DIR NOTES_DIR\n");
    return 2;
  }
  vpc::VirtualHost host;
  vpc::VirtualChildren children;
  host::PosixFiles files;
  pc::DriveTable drives;
  drives.roots[2] = argv[1];
  drives.roots[3] = argv[2];
  pc::Dos dos(files, drives);
  if (dos.StartAt(argv[1]) != pc::DosError::None) return 3;
  pc::Pc machine(host, host, host, dos, children);
  ui::Ui ui(machine);
  app::App app(ui, app::MachineDefaults{"X", {}});
  app.defaults[app::ZipupTargetPath] = "C:\\";
  app.defaults[app::PkzipPath] = "C:\\";
  app.vars.CommentFile = "D:\\NOTE.TXT";
  comments::StampComment comment;
  comments::ReadCommentFile(app, comment);
  if (comment.Unusable) return 4;
  // A list run waits for no key after a stamp: a wait would be a failure, and throws.
  comments::StampArchive(app, "BIG.ZIP", comment, true);
  return 0;
}
