#include "comments/comment_file.h"

#include <algorithm>

#include "comments/end_record.h"
#include "pc/dos.h"
#include "ui/toolkit.h"

namespace comments {

void ReadCommentFile(app::App& app, StampComment& comment) {
  pc::Dos& dos = app.ui.pc.dos;
  int handle = -1;
  if (dos.Open(app.vars.CommentFile, pc::OpenMode::ReadWrite, handle) != pc::DosError::None) {
    comment.Unusable = true;
    ui::FileDiskErrorBox(app.ui);
    app.ui.con().Window(ui::kWholeScreen);
    app.ui.con().GotoXY(1, 15);
    return;
  }
  comment.Unusable = false;
  size_t got = 0;
  // A read error ends the text where it stands, as the end of the file would.
  if (dos.Read(handle, comment.Text.data(), comment.Text.size(), got) != pc::DosError::None) got = 0;
  dos.Close(handle);
  comment.Length = static_cast<int16_t>(got);
  comment.LengthLow = static_cast<uint8_t>(got % 256);
  comment.LengthHigh = static_cast<uint8_t>(got / 256);
  std::span<const uint8_t> text(comment.Text.data(), got);
  if (FindSignatureBefore(text, text.size())) comment.Unusable = true;
}

}  // namespace comments
