#include "host/alt_screen_spelling.h"

#include <algorithm>

namespace host {
namespace {

constexpr std::string_view kOld = "\x1b[?47";
constexpr std::string_view kNew = "\x1b[?1047";

// How many bytes at the end of s could begin a switch.
size_t CutOffPrefix(std::string_view s) {
  for (size_t n = std::min(kOld.size(), s.size()); n > 0; --n)
    if (s.substr(s.size() - n) == kOld.substr(0, n)) return n;
  return 0;
}

}  // namespace

std::string_view AltScreenSpelling::Rewrite(std::string_view in) {
  // Most output holds no switch and passes as it came.
  if (held_.empty() && in.find(kOld) == std::string_view::npos && CutOffPrefix(in) == 0) return in;
  out_.clear();
  out_.swap(held_);
  out_.append(in);
  for (size_t at = out_.find(kOld); at != std::string::npos; at = out_.find(kOld, at + 1)) {
    size_t end = at + kOld.size();
    if (end < out_.size() && (out_[end] == 'h' || out_[end] == 'l')) out_.replace(at, kOld.size(), kNew);
  }
  size_t cut = CutOffPrefix(out_);
  held_.assign(out_, out_.size() - cut, cut);
  out_.resize(out_.size() - cut);
  return out_;
}

std::string AltScreenSpelling::Flush() {
  std::string rest;
  rest.swap(held_);
  return rest;
}

}  // namespace host
