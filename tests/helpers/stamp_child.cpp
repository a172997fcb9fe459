// The stamping process the crash tests kill: stamps C:\BIG.ZIP with D:\NOTE.TXT and ends.
// Usage: stamp_child ZIPS_DIR NOTES_DIR [STEP] (the host directories of drives C: and D:);
// with a STEP of the replace it stops itself (SIGSTOP) right after that step, to be killed
// there.
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/app_state.h"
#include "comments/comment_file.h"
#include "comments/stamp_archive.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "support/faulty_files.h"
#include "support/virtual_children.h"
#include "support/virtual_host.h"

namespace {

struct Step {
  const char* name;
  vpc::FileStep step;
};
constexpr Step kSteps[] = {
    {"made", vpc::FileStep::CreateTemporary},   {"synced", vpc::FileStep::Sync},
    {"linked", vpc::FileStep::Publish},         {"renamed", vpc::FileStep::RenameReplacing},
    {"dir-synced", vpc::FileStep::SyncDirectory},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: stamp_child ZIPS_DIR NOTES_DIR [made|synced|linked|renamed|dir-synced]\n");
    return 2;
  }
  vpc::VirtualHost host;
  vpc::VirtualChildren children;
  vpc::FaultyFiles files;  // faults all off: only the stop
  if (argc == 4) {
    for (const Step& s : kSteps)
      if (std::strcmp(argv[3], s.name) == 0) files.stopAfter = s.step;
    if (!files.stopAfter) return 2;
  }
  pc::DriveTable drives;
  drives.roots[2] = argv[1];
  drives.roots[3] = argv[2];
  pc::Dos dos(files, drives);
  if (dos.StartAt(argv[1]) != pc::DosError::None) return 3;
  pc::Pc machine(host, host, host, dos, children);
  ui::Ui ui(machine);
  app::App app(ui, app::MachineDefaults{"X"});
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
