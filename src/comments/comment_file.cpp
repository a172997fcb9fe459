#include "comments/comment_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "comments/end_record.h"
#include "pc/dos.h"
#include "ui/toolkit.h"

namespace comments {

namespace {

constexpr std::string_view kSampleComment = "samcom.txt";

bool IsSampleComment(std::string_view name) {
  if (name.size() != kSampleComment.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kSampleComment[i]) return false;
  }
  return true;
}

// The default comment file is the sample one, named in the start directory, where an
// installed velmore has none: the shipped sample stands in for it then. Any other name, or
// a file of the user's of that name even when it cannot be opened, is left as it is.
bool OpenCommentFile(pc::Dos& dos, const std::string& path, int& handle) {
  if (dos.Open(path, pc::OpenMode::ReadWrite, handle) == pc::DosError::None) return true;
  const size_t cut = path.find_last_of("\\/:");
  const std::string_view name =
      cut == std::string::npos ? std::string_view(path) : std::string_view(path).substr(cut + 1);
  if (!IsSampleComment(name)) return false;
  std::string host;
  pc::HostEntry entry;
  if (dos.Resolve(path, host) == pc::DosError::None &&
      dos.HostStat(host, entry) == pc::DosError::None) {
    return false;
  }
  return dos.OpenShipped(kSampleComment, handle) == pc::DosError::None;
}

void ShowUnreadable(app::App& app, StampComment& comment) {
  comment.Unusable = true;
  ui::FileDiskErrorBox(app.ui);
  app.ui.con().Window(ui::kWholeScreen);
  app.ui.con().GotoXY(1, 15);
}

}  // namespace

void ReadCommentFile(app::App& app, StampComment& comment) {
  pc::Dos& dos = app.ui.pc.dos;
  int handle = -1;
  if (!OpenCommentFile(dos, app.vars.CommentFile, handle)) {
    ShowUnreadable(app, comment);
    return;
  }
  size_t got = 0;
  const pc::DosError read = dos.Read(handle, comment.Text.data(), comment.Text.size(), got);
  dos.Close(handle);
  // A text that could not be read is no empty comment: stamping it would strip every archive.
  if (read != pc::DosError::None) {
    ShowUnreadable(app, comment);
    return;
  }
  comment.Unusable = false;
  comment.Length = static_cast<int16_t>(got);
  comment.LengthLow = static_cast<uint8_t>(got % 256);
  comment.LengthHigh = static_cast<uint8_t>(got / 256);
  std::span<const uint8_t> text(comment.Text.data(), got);
  if (FindSignatureBefore(text, text.size())) comment.Unusable = true;
}

}  // namespace comments
