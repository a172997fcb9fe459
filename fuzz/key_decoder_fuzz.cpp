// Terminal bytes in arbitrary pieces, with the Esc wait running out between some of them
// (as when a resize or a timer wakes the host mid-sequence). The decoder must not crash,
// must hold nothing once the wait has run out, must give mouse cells that are never
// negative, and must decode a stream the same however the reads happened to split it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "host/key_decoder.h"

namespace {

struct Piece {
  std::vector<uint8_t> bytes;
  bool waitRunsOut = false;
};

bool Same(const pc::InputEvent& a, const pc::InputEvent& b) {
  return a.kind == b.kind && a.ch == b.ch && a.scan == b.scan && a.col == b.col && a.row == b.row &&
         a.left == b.left && a.right == b.right;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool utf8 = in.ConsumeBool();
  std::vector<Piece> pieces;
  while (in.remaining_bytes() > 0) {
    Piece p;
    p.waitRunsOut = in.ConsumeBool();
    p.bytes = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 40));
    pieces.push_back(std::move(p));
  }

  // As the reads came: piece by piece, 1 ms apart.
  host::KeyDecoder split(utf8);
  std::vector<pc::InputEvent> got;
  int64_t now = 0;
  for (const Piece& p : pieces) {
    split.Feed(p.bytes.data(), p.bytes.size(), ++now, got);
    if (p.waitRunsOut && split.Pending()) {
      now = split.PendingDeadline();
      split.Expire(got);
      Check(!split.Pending());
    }
  }
  split.Expire(got);
  Check(!split.Pending());

  // The same bytes in one read between the moments the wait ran out.
  host::KeyDecoder whole(utf8);
  std::vector<pc::InputEvent> want;
  std::vector<uint8_t> run;
  for (const Piece& p : pieces) {
    run.insert(run.end(), p.bytes.begin(), p.bytes.end());
    if (p.waitRunsOut) {
      whole.Feed(run.data(), run.size(), 0, want);
      run.clear();
      whole.Expire(want);
    }
  }
  whole.Feed(run.data(), run.size(), 0, want);
  whole.Expire(want);

  Check(got.size() == want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    Check(Same(got[i], want[i]));
    if (got[i].kind == pc::InputEvent::Kind::Mouse) Check(got[i].col >= 0 && got[i].row >= 0);
  }
  return 0;
}
