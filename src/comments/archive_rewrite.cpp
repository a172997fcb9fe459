/*
 * Builds the changed archive in a temporary file and swaps it in only once it is complete.
 * RewriteArchive copies the kept prefix, appends the comment, then copies the attributes, commits
 * and publishes; each step runs only if those before it worked, so the first error is the one
 * returned.
 */
#include "comments/archive_rewrite.h"

#include <algorithm>
#include <array>

#include "pc/dos.h"

namespace comments {

namespace {

using pc::DosError;

DosError CopyPrefix(pc::Pc& pc, int archive, int temp, uint64_t keep) {
  int64_t pos = 0;
  if (DosError e = pc.dos.Seek(archive, 0, 0, pos); e != DosError::None) return e;
  // An archive prefix of 20 MiB goes in steps of 8, 8 and 4, with a chance to refresh the screen
  // after each.
  for (uint64_t done = 0; done < keep;) {
    uint64_t copied = 0;
    DosError e = pc.dos.CopyBytes(archive, temp, std::min(keep - done, kCopyStepBytes), copied);
    if (e != DosError::None) return e;
    // The archive got shorter under us.
    if (copied == 0) return DosError::ReadFault;
    done += copied;
    pc.PresentIfDue();
  }
  return DosError::None;
}

DosError WriteComment(pc::Dos& dos, int temp, const StampComment& comment) {
  std::array<uint8_t, 2 + kCommentMax> tail{};
  tail[0] = comment.LengthLow;
  tail[1] = comment.LengthHigh;
  // The two length bytes are written as given, so they must agree with Length: a text of 300 bytes
  // needs 44 and 1, and 302 bytes go out.
  size_t length = static_cast<size_t>(std::clamp<int>(comment.Length, 0, kCommentMax));
  std::copy_n(comment.Text.begin(), length, tail.begin() + 2);
  size_t written = 0;
  if (DosError e = dos.Write(temp, tail.data(), 2 + length, written); e != DosError::None) return e;
  return written == 2 + length ? DosError::None : DosError::WriteFault;
}

}  // namespace

DosError RewriteArchive(pc::Pc& pc, int archive, uint64_t keep, const StampComment& comment) {
  pc::Dos& dos = pc.dos;
  int temp = -1;
  if (DosError e = dos.CreateTemporary(archive, temp); e != DosError::None) return e;
  DosError e = CopyPrefix(pc, archive, temp, keep);
  if (e == DosError::None) e = WriteComment(dos, temp, comment);
  // The time last, after the last write.
  if (e == DosError::None) e = dos.CopyAttributes(archive, temp);
  if (e == DosError::None) e = dos.Commit(temp);
  if (e == DosError::None) e = dos.Publish(temp);
  if (e != DosError::None) {
    dos.Abandon(temp);
    return e;
  }
  return dos.PutInPlace(temp);
}

}  // namespace comments
