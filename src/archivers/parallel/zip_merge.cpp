#include "archivers/parallel/zip_merge.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "archivers/archive_file.h"
#include "host/fd.h"
#include "host/path_files.h"
#include "host/posix_files.h"
#include "host/write_all.h"
#include "pc/dos_path_text.h"
#include "zip/end_record.h"
#include "zip/extra_fields.h"
#include "zip/headers.h"
#include "zip/little_endian.h"

namespace archivers {
namespace {

using zip::Append16;
using zip::Append64;
using zip::AppendEndRecords;
using zip::BlockPlace;
using zip::CentralHeader;
using zip::EndRecord;
using zip::FindBlock;
using zip::Get16;
using zip::Get32;
using zip::Get64;
using zip::kCentralSize;
using zip::kEndSize;
using zip::kLocalSig;
using zip::kWide32;
using zip::kZip64Id;
using zip::ParseCentralHeader;
using zip::Put32;
using zip::Put64;
using zip::ReadEndRecords;
using zip::Source;

std::span<const unsigned char> AsBytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// `n` bytes of `in` from offset `at`, appended to `out` at its file position. The kernel
// copies where it can, so the data never passes through our memory.
bool CopyRange(const ArchiveFile& from, int in, uint64_t at, int out, uint64_t n) {
  auto inAt = static_cast<off_t>(at);
  while (n > 0) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(n, 1u << 30));
    const ssize_t done = ::copy_file_range(in, &inAt, out, nullptr, chunk, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
      break;
    if (done <= 0) return false;
    n -= static_cast<uint64_t>(done);
  }
  std::vector<unsigned char> buf(n > 0 ? 1u << 20 : 0);
  while (n > 0) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(n, buf.size()));
    if (!from.Read(static_cast<uint64_t>(inAt), buf.data(), chunk)) return false;
    if (host::WriteAll(out, buf.data(), chunk) != chunk) return false;
    inAt += static_cast<off_t>(chunk);
    n -= chunk;
  }
  return true;
}

// What a part's end records say: where its entries stop and its directory lies.
struct PartLayout {
  uint64_t count = 0;
  uint64_t dirOffset = 0;  // also the length of its local entries
  uint64_t dirSize = 0;
};

// A part is what zip has just written: no comment, no data in front, one disk.
bool ReadPartLayout(const Source& part, PartLayout& out) {
  EndRecord end;
  if (part.size < kEndSize || !ReadEndRecords(part, part.size - kEndSize, end) ||
      !end.comment.empty() || end.commentCut || !end.endSingleDisk) {
    return false;
  }
  if (end.locatorFound && (!end.zip64 || end.dirEnd != end.locatorOffset || !end.singleDisk))
    return false;
  out.count = end.count;
  out.dirSize = end.dirSize;
  out.dirOffset = end.dirOffset;
  return out.dirOffset <= end.dirEnd && out.dirSize == end.dirEnd - out.dirOffset &&
         out.count <= out.dirSize / kCentralSize;
}

// The zip64 field of a central entry and which of its values are there, in the order
// the field keeps them: size, compressed size, offset, disk.
struct Zip64Field {
  size_t dataAt = 0;  // in the extra field; only when found
  bool found = false;
  size_t offsetAt = 0;  // in the extra field, when the offset is wide
};

bool FindZip64(const std::string& extra, bool wideSize, bool widePacked, bool wideOffset,
               Zip64Field& out) {
  bool overran = false;
  const std::optional<BlockPlace> block = FindBlock(AsBytes(extra), kZip64Id, &overran);
  if (!block) return !overran && !wideOffset && !wideSize && !widePacked;
  out.found = true;
  out.dataAt = block->data;
  const size_t before = 8 * (static_cast<size_t>(wideSize) + static_cast<size_t>(widePacked));
  out.offsetAt = out.dataAt + before;
  return !wideOffset || before + 8 <= block->length;
}

// One central entry moved by `base`: its offset field, or the zip64 value that stands for
// it, written as zip itself would for an entry that far into the archive.
bool MoveEntry(std::string& record, uint64_t base, uint64_t partEntries) {
  auto* p = reinterpret_cast<unsigned char*>(record.data());
  const size_t nameLen = Get16(p + 28);
  const size_t extraLen = Get16(p + 30);
  std::string extra = record.substr(kCentralSize + nameLen, extraLen);
  const bool wideSize = Get32(p + 24) == kWide32;
  const bool widePacked = Get32(p + 20) == kWide32;
  const bool wideOffset = Get32(p + 42) == kWide32;
  if (Get16(p + 34) != 0) return false;  // zip writes one disk
  Zip64Field z64;
  if (!FindZip64(extra, wideSize, widePacked, wideOffset, z64)) return false;
  auto* x = reinterpret_cast<unsigned char*>(extra.data());
  const uint64_t old = wideOffset ? Get64(x + z64.offsetAt) : Get32(p + 42);
  if (old >= partEntries) return false;
  const uint64_t moved = old + base;
  if (wideOffset) {
    Put64(x + z64.offsetAt, moved);
  } else if (moved < kWide32) {
    Put32(p + 42, static_cast<uint32_t>(moved));
    return true;
  } else {
    std::string value;
    Append64(value, moved);
    if (z64.found) {
      extra.insert(z64.offsetAt, value);
      Put32(p + 42, kWide32);
      auto* block = reinterpret_cast<unsigned char*>(extra.data()) + z64.dataAt - 2;
      const uint16_t len = static_cast<uint16_t>(Get16(block) + 8);
      block[0] = static_cast<unsigned char>(len & 0xFF);
      block[1] = static_cast<unsigned char>(len >> 8);
    } else {
      std::string field;
      Append16(field, kZip64Id);
      Append16(field, 8);
      extra += field + value;
    }
    if (extra.size() > 0xFFFF) return false;
    Put32(p + 42, kWide32);
    p[30] = static_cast<unsigned char>(extra.size() & 0xFF);
    p[31] = static_cast<unsigned char>(extra.size() >> 8);
  }
  record.replace(kCentralSize + nameLen, extraLen, extra);
  return true;
}

// Appends one part to `out`: its entries, and its directory moved by `base` to `dir`.
bool AppendPart(const std::string& path, size_t index, int out, uint64_t base, std::string& dir,
                std::unordered_set<std::string>& names, uint16_t& madeBy, std::string& error) {
  const std::string which = "part " + std::to_string(index + 1);
  const ArchiveFile in(path);
  if (!in.ok()) {
    error = "cannot read " + which + ": " + std::strerror(errno);
    return false;
  }
  const Source source = SourceOf(in);
  PartLayout layout;
  if (!ReadPartLayout(source, layout) || layout.count == 0) {
    error = which + " is not an archive as zip writes one";
    return false;
  }
  unsigned char sig[4];
  if (!in.Read(0, sig, sizeof sig) || Get32(sig) != kLocalSig) {
    error = which + " does not begin with an entry";
    return false;
  }
  std::string partDir(static_cast<size_t>(layout.dirSize), '\0');
  if (!in.Read(layout.dirOffset, partDir.data(), partDir.size())) {
    error = "cannot read the directory of " + which;
    return false;
  }
  size_t at = 0;
  for (uint64_t k = 0; k < layout.count; ++k) {
    CentralHeader header;
    if (!ParseCentralHeader(AsBytes(partDir), at, header)) {
      error = "the directory of " + which + " is cut short";
      return false;
    }
    if (index == 0 && k == 0) madeBy = header.madeBy;
    std::string record = partDir.substr(at, header.recordSize);
    if (!names.insert(header.name).second) {
      error = "two parts hold " + header.name;
      return false;
    }
    if (!MoveEntry(record, base, layout.dirOffset)) {
      error = "an entry of " + which + " cannot be moved";
      return false;
    }
    dir += record;
    at += header.recordSize;
  }
  if (at != partDir.size()) {
    error = "the directory of " + which + " holds more than its entries";
    return false;
  }
  if (!CopyRange(in, in.fd(), 0, out, layout.dirOffset)) {
    error = "cannot copy " + which + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

ArchiveMerge::ArchiveMerge(std::string scratch, std::string target)
    : scratch_(std::move(scratch)), target_(std::move(target)) {}

ArchiveMerge::~ArchiveMerge() {
  if (!finished_) Fail();
}

bool ArchiveMerge::Fail() {
  failed_ = true;
  const bool ours = fd_.Valid() || closed_;
  fd_.Close();
  if (ours) host::RemoveFile(scratch_);
  closed_ = false;
  return false;
}

bool ArchiveMerge::Append(const std::string& part, std::string& error) {
  if (failed_ || finished_) {
    error = "the merge has ended";
    return false;
  }
  if (!fd_.Valid()) {
    fd_ = host::CreateNewFile(scratch_, 0666);
    if (!fd_.Valid()) {
      error = "cannot create " + scratch_ + ": " + std::strerror(errno);
      failed_ = true;  // whatever is there is not ours to remove
      return false;
    }
  }
  if (!AppendPart(part, parts_++, fd_.get(), base_, dir_, names_, madeBy_, error)) return Fail();
  const int64_t now = host::PositionOf(fd_.get());
  if (now < 0) {
    error = std::strerror(errno);
    return Fail();
  }
  // The disk starts on this part now; the sync at the end then waits for less.
  host::StartWriteBack(fd_.get(), base_, static_cast<uint64_t>(now) - base_);
  base_ = static_cast<uint64_t>(now);
  return true;
}

bool ArchiveMerge::Finish(std::string& error) {
  if (failed_ || finished_ || !fd_.Valid()) {
    error = parts_ == 0 ? "no parts to merge" : "the merge has ended";
    return false;
  }
  std::string end;
  AppendEndRecords(end, names_.size(), base_, dir_.size(), madeBy_, {});
  if (host::WriteAll(fd_.get(), dir_.data(), dir_.size()) != dir_.size() ||
      host::WriteAll(fd_.get(), end.data(), end.size()) != end.size() ||
      !host::SyncFile(fd_.get())) {
    error = std::string("cannot write the archive: ") + std::strerror(errno);
    return Fail();
  }
  closed_ = true;  // ours still, until renamed
  if (!host::CloseWritten(fd_)) {
    error = std::string("cannot write the archive: ") + std::strerror(errno);
    return Fail();
  }
  if (const int err = host::RenameWithoutReplacing(scratch_, target_); err != 0) {
    error = err == EEXIST ? target_ + " appeared while it was being made"
                          : "cannot name the archive " + target_ + ": " + std::strerror(err);
    return Fail();
  }
  finished_ = true;
  host::SyncDirectoryAt(pc::HostDirectoryOf(target_));
  return true;
}

bool MergeArchives(const std::vector<std::string>& parts, const std::string& scratch,
                   const std::string& target, std::string& error) {
  ArchiveMerge merge(scratch, target);
  for (const std::string& part : parts) {
    if (!merge.Append(part, error)) return false;
  }
  return merge.Finish(error);
}

}  // namespace archivers
