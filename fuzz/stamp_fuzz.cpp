// The end-record search and the whole stamp, through the real PC layer and a real file, on
// arbitrary bytes. Input: two bytes of comment length, the comment, then the archive.
// A stamp never crashes, and what it leaves is either the archive as it was or the
// archive's bytes up to its record's comment length, the new length and the comment:
// never a byte that was in neither.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "comments/end_record.h"
#include "comments/stamp_archive.h"
#include "host/posix_files.h"
#include "pc/dos.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "support/virtual_children.h"
#include "support/virtual_host.h"

namespace {

namespace fs = std::filesystem;

std::string ScratchParent() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
}

// One machine for the whole run, over a scratch directory in memory where there is one.
struct Machine {
  support::TempDir scratch{"fuzz", ScratchParent()};
  fs::path dir = scratch.path();
  vpc::VirtualHost host;
  vpc::VirtualChildren children;
  host::PosixFiles files;
  std::unique_ptr<pc::Dos> dos;
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<ui::Ui> ui;
  std::unique_ptr<app::App> app;

  Machine() {
    pc::DriveTable drives;
    drives.roots[2] = dir.string();
    dos = std::make_unique<pc::Dos>(files, drives);
    if (dos->StartAt(dir.string()) != pc::DosError::None) abort();
    pc = std::make_unique<pc::Pc>(host, host, host, *dos, children);
    ui = std::make_unique<ui::Ui>(*pc);
    app = std::make_unique<app::App>(*ui, app::MachineDefaults{"X", {}});
    app->defaults[app::ZipupTargetPath] = "C:\\";
    app->defaults[app::PkzipPath] = "C:\\";
  }
};

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "stamp fuzz: %s\n", what);
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine m;
  if (size < 2) return 0;
  size_t length = std::min<size_t>((data[0] | data[1] << 8) % (comments::kCommentMax + 1), size - 2);
  const std::string comment(reinterpret_cast<const char*>(data + 2), length);
  const std::string archive(reinterpret_cast<const char*>(data + 2 + length), size - 2 - length);

  // The search on its own.
  auto w = comments::SearchWindowOf(archive.size());
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
  auto readAt = [&](uint64_t at, std::span<uint8_t> out) {
    if (at > archive.size() || archive.size() - at < out.size()) return false;
    std::copy_n(archive.begin() + static_cast<long>(at), out.size(), out.begin());
    return true;
  };
  auto e = comments::FindEndRecord(bytes.subspan(w.start, w.length), w.start, archive.size(), readAt);
  if (e) {
    Require(*e >= w.start && *e + comments::kRecordKeptBytes <= archive.size(), "record outside");
    Require(archive.compare(*e, 4, "PK\x05\x06", 4) == 0, "record without signature");
  }

  // The stamp, on a file.
  fs::path file = m.dir / "A.ZIP";
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << archive; }
  comments::StampComment c;
  std::copy(comment.begin(), comment.end(), c.Text.begin());
  c.Length = static_cast<int16_t>(length);
  c.LengthLow = static_cast<uint8_t>(length % 256);
  c.LengthHigh = static_cast<uint8_t>(length / 256);
  m.ui->con().Window(pc::kWholeScreen);
  m.ui->con().GotoXY(1, 11);
  try {
    comments::StampArchive(*m.app, "A.ZIP", c, true);
  } catch (const vpc::ScriptExhausted&) {
    // A failure waits for a key that no one gives.
  }
  const std::string result = support::ReadFile(file);
  if (e) {
    std::string want = archive.substr(0, *e + comments::kRecordKeptBytes);
    want.push_back(static_cast<char>(c.LengthLow));
    want.push_back(static_cast<char>(c.LengthHigh));
    want += comment;
    Require(result == want, "stamped archive is not prefix, length and comment");
  } else {
    Require(result == archive, "archive changed without a record");
  }
  size_t entries = 0;
  for (auto& entry : fs::directory_iterator(m.dir)) {
    (void)entry;
    ++entries;
  }
  Require(entries == 1, "a file was left beside the archive");
  return 0;
}
