#pragma once
// Milliseconds of a clock that no change of the wall clock moves.
#include <cstdint>

namespace host {

int64_t MonotonicMs();

}  // namespace host
