#include "support/virtual_host.h"

#include <algorithm>

namespace vpc {

void VirtualHost::Wait(int64_t deadlineMs, std::vector<pc::InputEvent>& events) {
  if (!script_.empty()) {
    Scripted next = script_.front();
    if (next.afterPreviousMs >= 0) next.atMs = lastDeliveryMs_ + next.afterPreviousMs;
    bool timed = next.atMs >= 0;
    // Untimed events come only when the program waits for input; timed ones once due.
    if ((!timed && deadlineMs == pc::kNoDeadline) ||
        (timed && (deadlineMs == pc::kNoDeadline || next.atMs <= deadlineMs))) {
      if (timed) now_ = std::max(now_, next.atMs);
      events.push_back(next.event);
      script_.pop_front();
      lastDeliveryMs_ = now_;
      return;
    }
  }
  if (deadlineMs == pc::kNoDeadline) throw ScriptExhausted();
  now_ = std::max(now_, deadlineMs);
}

}  // namespace vpc
