/*
 * Opens one archive, finds its end record near the end of the file and has RewriteArchive put the
 * new comment behind the part of the record that is kept. StampArchive checks the open, the size
 * and the free space before Search reads anything; Search then gives FindEndRecord the blocks it
 * read and a reader for other offsets. Each way out closes the archive if it was opened and ends
 * in Finish, which changes to PkzipPath.
 */
#include "comments/stamp_archive.h"

#include <string>
#include <vector>

#include "comments/archive_rewrite.h"
#include "comments/end_record.h"
#include "comments/stamp_texts.h"
#include "pc/dos.h"
#include "ui/toolkit.h"

namespace comments {

namespace {

using pc::DosError;

void WriteLine(pc::Console& con, const StampLine& line) {
  con.TextColor(ui::LightRed);
  con.Write(std::string(static_cast<size_t>(line.blanks), ' '));
  con.Write(line.text);
  con.WriteLn();
}

// The failure of a file the run could not use: box, full screen, cleared.
void DiskError(ui::Ui& ui) {
  ui::FileDiskErrorBox(ui);
  ui.con().Window(ui::kWholeScreen);
  ui.con().ClrScr();
}

void Finish(app::App& app) {
  pc::Console& con = app.ui.con();
  // On row 1 or 2 there is no line two above: the blanks go where the cursor stands.
  if (con.WhereY() > 2) con.GotoXY(1, con.WhereY() - 2);
  // 65 blanks cover kFoundLine exactly, 15 leading blanks and 50 characters. The extra WriteLn
  // after a stamp puts that line two rows up.
  con.Write(std::string(65, ' '));
  ui::ChangeDir(app.ui, app.defaults[app::PkzipPath]);
}

// Searches the archive's last blocks; false when they cannot be read.
bool Search(pc::Dos& dos, int archive, uint64_t size, std::optional<uint64_t>& record) {
  SearchWindow w = SearchWindowOf(size);
  std::vector<uint8_t> held(w.length);
  int64_t pos = 0;
  size_t got = 0;
  // A read can succeed and still bring fewer bytes than asked, so the count is compared too.
  if (dos.Seek(archive, static_cast<int64_t>(w.start), 0, pos) != DosError::None ||
      dos.Read(archive, held.data(), held.size(), got) != DosError::None || got != held.size())
    return false;
  ReadAt readAt = [&](uint64_t offset, std::span<uint8_t> out) {
    int64_t at = 0;
    size_t n = 0;
    return dos.Seek(archive, static_cast<int64_t>(offset), 0, at) == DosError::None &&
           dos.Read(archive, out.data(), out.size(), n) == DosError::None && n == out.size();
  };
  record = FindEndRecord(held, w.start, size, readAt);
  // An archive without a record also gives true, with record left empty, so the caller can tell it
  // from a failed read.
  return true;
}

}  // namespace

void StampArchive(app::App& app, std::string_view name, const StampComment& comment,
                  bool ListRun) {
  ui::Ui& ui = app.ui;
  pc::Console& con = ui.con();
  pc::Dos& dos = ui.pc.dos;
  const std::string dir = app.defaults[app::ZipupTargetPath];
  const std::string archivePath = dir + std::string(name);

  // The archive first, so that a read-only one stops the stamp before anything is written.
  int archive = -1;
  bool opened = dos.Open(archivePath, pc::OpenMode::ReadWrite, archive) == DosError::None;
  // FreeSpace below asks about the current drive, so the change to dir has to come before it.
  ui::ChangeDir(ui, dir);
  uint64_t free = 0, size = 0;
  bool sized = opened && dos.FileSize(archive, size) == DosError::None;
  bool freeKnown = dos.FreeSpace(dos.CurrentDrive(), free) == DosError::None;
  if (!opened || !sized || !freeKnown) {
    if (opened) dos.Close(archive);
    DiskError(ui);
    Finish(app);
    return;
  }
  // The new file exists beside the old one for a while: a 10000-byte archive needs at least 14096
  // bytes free.
  if (size + kBlockBytes > free) {
    WriteLine(con, kNoRoomLine);
    con.WriteLn();
    dos.Close(archive);
    ui::AlertChirp(ui);
    ui::PressAnyKey(ui, ui::PromptKind::Continue);
    Finish(app);
    return;
  }
  std::optional<uint64_t> record;
  if (!Search(dos, archive, size, record)) {
    dos.Close(archive);
    DiskError(ui);
    Finish(app);
    return;
  }
  if (!record) {
    dos.Close(archive);
    WriteLine(con, kNotFoundLine);
    ui::PressAnyKey(ui, ui::PromptKind::Continue);
    Finish(app);
    return;
  }
  WriteLine(con, kFoundLine);
  DosError e = RewriteArchive(ui.pc, archive, *record + kRecordKeptBytes, comment);
  dos.Close(archive);
  if (e != DosError::None) {
    DiskError(ui);
    Finish(app);
    return;
  }
  con.WriteLn();
  if (!ListRun) ui::PressAnyKey(ui, ui::PromptKind::Continue);
  Finish(app);
}

}  // namespace comments
