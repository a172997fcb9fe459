/*
 * Writes a zip archive of one entry front to back: local header, deflate stream, central entry,
 * end records. DeflateFileToPart puts down a header before the sizes are known, lets
 * DeflateInBlocks append the stream through a callback, then writes the finished header over the
 * first. One FileEntryFacts feeds both headers and the central entry, so its fields must be
 * complete before the second pass.
 */
#include "archivers/parallel/deflate_file_part.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "archivers/zip_file_entry.h"
#include "host/fd.h"
#include "host/path_files.h"
#include "host/write_all.h"

namespace archivers {
namespace {

bool WriteAllOf(int fd, std::string_view bytes) {
  return host::WriteAll(fd, bytes.data(), bytes.size()) == bytes.size();
}

bool WriteAllAt(int fd, uint64_t at, std::string_view bytes) {
  return host::WriteAllAt(fd, at, bytes.data(), bytes.size()) == bytes.size();
}

FileEntryFacts FactsOf(const struct stat& st, const std::string& storedName, int level) {
  FileEntryFacts f;
  f.name = storedName;
  f.mode = st.st_mode;
  f.uid = st.st_uid;
  f.gid = st.st_gid;
  f.mtime = st.st_mtime;
  f.atime = st.st_atime;
  f.level = level;
  f.size = static_cast<uint64_t>(st.st_size);
  const time_t stamp = static_cast<time_t>(DosRoundedSeconds(f.mtime));
  struct tm local {};
  if (::localtime_r(&stamp, &local) != nullptr) {
    // The tm fields count years from 1900 and months from 0, hence the additions. If localtime_r
    // fails, the stamp keeps its default values.
    DosStamp({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
              local.tm_sec},
             f.dosTime, f.dosDate);
  }
  return f;
}

}  // namespace

std::string StoredNameAsZip(const std::string& name, bool junkPaths) {
  std::string stored = name;
  if (junkPaths) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    stored = stored.substr(stored.rfind('/') + 1);
  } else {
    // A name of slashes alone is erased entirely and then refused as empty.
    stored.erase(0, stored.find_first_not_of('/'));  // zip keeps no root
  }
  if (stored.empty() || stored.back() == '/') return {};
  for (const char c : stored) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second.
    if (c < 0x20 || c > 0x7E) return {};
  }
  size_t start = 0;
  for (;;) {
    const size_t slash = stored.find('/', start);
    // For the last part slash is npos, and substr cuts the overlong count at the end of the name.
    const std::string part = stored.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return {};
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return stored;
}

int ZipPercent(uint64_t size, uint64_t packed) {
  if (size == 0) return 0;
  const auto n = static_cast<int64_t>(size);
  const auto saved = n - static_cast<int64_t>(packed);
  // Works in half percents to round to the nearest whole one: 1000 bytes packed into 335 save 665,
  // 200 * 665 / 1000 is 133, and (133 + 1) / 2 gives 67.
  return static_cast<int>((200 * saved / n + 1) / 2);
}

std::string DeflatedNote(uint64_t size, uint64_t packed) {
  return " (deflated " + std::to_string(ZipPercent(size, packed)) + "%)";
}

std::string AddingLine(const std::string& storedName, uint64_t size, uint64_t packed) {
  return "  adding: " + storedName + DeflatedNote(size, packed) + "\n";
}

FilePart DeflateFileToPart(const std::string& hostPath, const std::string& storedName, int level,
                           size_t threads, const std::string& partPath, const StopAsked& stop) {
  FilePart part;
  // Called only once the part exists; the two returns before that leave whatever is at partPath
  // alone. Callers build `why` first, so the removal cannot disturb the errno it reports.
  auto fail = [&](const std::string& why) {
    part.error = why;
    host::RemoveFile(partPath);
    return part;
  };
  struct stat st {};
  const host::Fd in = host::OpenRegularFile(hostPath, st);
  if (!in.Valid()) {
    part.error = "cannot read " + hostPath;
    return part;
  }
  host::Fd out = host::CreateNewFile(partPath, 0600);
  if (!out.Valid()) {
    part.error = "cannot create " + partPath + ": " + std::strerror(errno);
    return part;
  }
  FileEntryFacts facts = FactsOf(st, storedName, level);
  // Held in place till the sizes and the CRC are known; as long as the one that replaces it.
  const std::string placeholder = FileLocalHeader(facts);
  const size_t headerBytes = placeholder.size();
  if (!WriteAllOf(out.get(), placeholder)) {
    return fail("cannot write " + partPath + ": " + std::strerror(errno));
  }

  const int inFd = in.get();
  const int outFd = out.get();
  BlockDeflateOptions options;
  options.threads = threads;
  options.level = level;
  const BlockDeflateResult r = DeflateInBlocks(
      [inFd](char* buf, size_t n) -> long long { return host::ReadSome(inFd, buf, n); },
      [outFd](std::string_view bytes) { return WriteAllOf(outFd, bytes); }, options, stop);
  // The order matters: only what is neither a stop nor a failed read can be put down to the
  // writer.
  if (r.stopped) {
    part.stopped = true;
    return fail("stopped");
  }
  if (r.readFailed) return fail("cannot read " + hostPath);
  if (!r.ok) return fail("cannot write " + partPath + ": " + std::strerror(errno));
  // The header's length was fixed by the size the file had; one that grew or shrank while
  // it was read is zip's to take as it finds it.
  if (r.size != facts.size) return fail(hostPath + " changed while it was read");

  facts.packed = r.packed;
  facts.crc = r.crc;
  facts.text = r.text;
  // The offset is 0 because the only entry starts the file.
  const std::string central = FileCentralEntry(facts, 0);
  const uint64_t dirAt = headerBytes + r.packed;
  // The closing records must follow the stream, so the write at offset 0 has to leave the file
  // position at the end. Close is checked too, since a write error may show only there.
  if (!WriteAllAt(outFd, 0, FileLocalHeader(facts)) ||
      !WriteAllOf(outFd, central + EndRecords(1, central.size(), dirAt)) || !out.Close()) {
    return fail("cannot write " + partPath + ": " + std::strerror(errno));
  }
  part.ok = true;
  part.size = r.size;
  part.packed = r.packed;
  return part;
}

}  // namespace archivers
