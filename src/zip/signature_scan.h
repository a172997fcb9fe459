#pragma once
// A pass over a whole file for record signatures, where no end record says where the
// records are: the counting of a damaged archive's entries, and the search for what is
// left of a directory the file was cut in.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "zip/source.h"

namespace zip {

// Hands `found` the offset and signature of each place, in order, where one of `sigs`
// starts, until it returns false. False when a part of the file cannot be read.
bool ScanSignatures(const Source& file, std::initializer_list<uint32_t> sigs,
                    const std::function<bool(uint64_t at, uint32_t sig)>& found);

}  // namespace zip
